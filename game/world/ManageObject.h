// Switches marked scenery on and off by its ground-plane distance from "Main Camera" on each
// refresh pulse (Config.refreshObjectQuality), against Config.ObjectDistance. On "Fps"; it takes
// the markers present and active when it is created.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class Object;
}
class DistanceObject;
class DistanceObjectMini;
class DistanceObjectMission;
class DistanceObjectTrack;

class ManageObject : public engine::Component {
public:
    static constexpr const char* kReference = "Main Camera";

    engine::Handle<engine::Object> reference;
    std::vector<engine::Handle<DistanceObject>> allObjects;
    std::vector<engine::Handle<DistanceObjectMini>> allMini;
    std::vector<engine::Handle<DistanceObjectTrack>> allTrack;
    std::vector<engine::Handle<DistanceObjectMission>> allMission;

    void onCreate() override;
    void onUpdate() override;
};
