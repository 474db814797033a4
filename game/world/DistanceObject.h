// Marker: scenery that shows within Config.ObjectDistance of the camera.
// No behaviour of its own; ManageObject switches the object on each refresh pulse. Scene data.
#pragma once

#include "engine/scene/Component.h"

class DistanceObject : public engine::Component {};
