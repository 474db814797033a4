// Marker: mission-spot scenery switched by distance only in free ride (a run keeps it as it is).
// No behaviour of its own; ManageObject switches the object on each refresh pulse. Scene data.
#pragma once

#include "engine/scene/Component.h"

class DistanceObjectMission : public engine::Component {};
