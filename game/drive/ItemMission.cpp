/*
 * Starts a mission when its list entry is tapped, and sets how the entry looks when locked,
 * enabled or current.
 */
#include "game/drive/ItemMission.h"

#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

void ItemMission::OnClickBT() {
    // A second tap during the fade finds Step 8 and starts nothing.
    if (Config.Step != ConfigState::stepShowMissions) return;
    if (engine().assets().has(kFade)) engine().assets().instantiate(scene(), kFade);
    if (launch) launch(spotId, initMissionId);
}

// nbDPGoal must be filled before an entry is enabled, as the shown goal is copied from it.
void ItemMission::SetEnabled(bool yes) {
    interactable = yes;
    DPGoal = yes ? nbDPGoal : std::string();
    DPTile = yes ? "漂移点" : "";
    Locked = !yes;
}

void ItemMission::SetCurrentMission(bool yes) {
    frameColor = yes ? glm::vec4(0.4f, 1.0f, 0.4f, 1.0f) : glm::vec4(1.0f);
}
