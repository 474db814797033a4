// Marker: course scenery that shows within its own DistanceMax of the camera.
// No behaviour of its own; ManageObject switches the object on each refresh pulse. Scene data.
#pragma once

#include "engine/scene/Component.h"

class DistanceObjectTrack : public engine::Component {
public:
    float DistanceMax = 800.0f;  // ground-plane m
};
