// One entry of the mission list: the mission's number, goal, damage icon, track picture and stars,
// and the button that starts it. Made by MissionsGui, one per catalogue mission, in order.
// Its button works only while the list is the current screen (Step 11).
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <functional>
#include <string>

class ItemMission : public engine::Component {
public:
    static constexpr const char* kFade = "Fade";

    int initMissionId = 0;
    int spotId = 0;
    int starsShown = 0;  // star1..star3 on: 0..3
    std::string nbMission;
    std::string DPGoal;
    std::string nbDPGoal;  // the goal, formatted once
    std::string DPTile;
    int background = 8;  // which track picture: track1 .. track8
    bool CarDamaged = false;
    bool Locked = false;
    bool interactable = true;    // of the entry's button
    glm::vec4 frameColor{1.0f};  // of box
    // The list's PreLaunchMission(spotId, initMissionId), given by the list that made the entry.
    std::function<void(int, int)> launch;

    void OnClickBT();
    void SetEnabled(bool yes);
    void SetCurrentMission(bool yes);
};
