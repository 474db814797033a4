// Marker: small scenery that shows within a third of Config.ObjectDistance of the camera.
// No behaviour of its own; ManageObject switches the object on each refresh pulse. Scene data.
#pragma once

#include "engine/scene/Component.h"

class DistanceObjectMini : public engine::Component {};
