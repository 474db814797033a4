// One mission spot of the city, below "Missions": its number, where the car waits in free ride and
// where a run starts, what the run hides, and the speed cap and camera angle of its runs.
// Scene data only; the mission manager reads it.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

#include <string>
#include <vector>

class StartMission : public engine::Component {
public:
    int ID = 1;        // spot number 1..8, matched against the catalogue's spotId
    std::string Desc;  // not shown anywhere
    // Scenery hidden while a run of this spot is under way.
    std::vector<engine::Handle<engine::Object>> HideObject_M;
    float Speed_M = 0.0f;    // km/h cap during a run; 0 leaves the car's own
    float CamAngleY = 0.0f;  // camera angle during a run; 0 leaves it
    // Poses: the transforms of two child objects of the spot.
    engine::Handle<engine::Object> ReSpawn;     // free-ride placement near the spot
    engine::Handle<engine::Object> SpawnStart;  // start of the spot's course
};
