/*
 * Builds the list of missions from the catalogue in Config and keeps its stars up to date. Rows
 * are created once, either at start or when the list is opened earlier; after that, opening it
 * only refreshes them. allItemMission runs parallel to Config.AllMissions, so the same index finds
 * a row and its mission.
 */
#include "game/missions/MissionsGui.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Utils.h"
#include "game/missions/ItemMission.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <string>

void MissionsGui::onStart() { build(); }

void MissionsGui::build() {
    // Both onStart() and showMissions() come here; the flag keeps the second call from adding
    // every row again.
    if (m_built) return;
    m_built = true;
    engine::Object* content = object().findChild("Content");
    if (!content) content = &object();
    for (size_t i = 0; i < Config.AllMissions.size(); ++i) {
        const OneMission& m = Config.AllMissions[i];
        engine::Object& o = scene().createObject("ItemMission" + std::to_string(m.Id), content);
        ItemMission& item = o.addComponent<ItemMission>();
        item.list = handle<MissionsGui>();
        item.initMissionId = m.Id;
        item.spotId = m.spotId;
        item.CarDamaged = m.opt3 > 0.0f;
        // The number shown is the place in the list, counted from 1, while the object name and
        // initMissionId use the mission's own Id.
        item.nbMission = std::to_string(i + 1);
        item.starsShown = tabStar(static_cast<int>(i));
        item.nbDPGoal = Utils::FormatSpaceNumber(std::floor(m.star1));
        // Spots 1 to 7 have their own background; any other spot number falls back to 8.
        item.background = m.spotId >= 1 && m.spotId <= 7 ? m.spotId : 8;
        // The first mission of each group supplies that group's prize text. Groups beyond the size
        // of allDCPrize get none.
        if (i % kGroupSize == 0 && i / kGroupSize < allDCPrize.size()) allDCPrize[i / kGroupSize] = std::to_string(m.coin);
        item.SetEnabled(true);
        // Appended in catalogue order, which RefreshStarAndEnabledMission() relies on when it
        // passes its index to tabStar().
        allItemMission.push_back(item.handle<ItemMission>());
    }
}

int MissionsGui::tabStar(int i) const {
    // An index outside the catalogue counts as no stars.
    if (i < 0 || i >= static_cast<int>(Config.AllMissions.size())) return 0;
    return SettingsKeys::mission(Config.AllMissions[i].Id).read(engine().store());
}

void MissionsGui::showMissions(bool isShow) {
    if (isShow) {
        build();  // opened before its first frame
        RefreshStarAndEnabledMission();
    }
    panelShown = isShow;
    ScreenLinks::call(links.showMissions, isShow);
}

void MissionsGui::RefreshStarAndEnabledMission() {
    for (size_t i = 0; i < allItemMission.size(); ++i) {
        ItemMission* item = allItemMission[i].get();
        // A row that is gone is skipped, but its slot stays, so the indices of later rows still
        // match their missions.
        if (!item) continue;
        item->SetCurrentMission(false);
        item->starsShown = tabStar(static_cast<int>(i));
        item->SetEnabled(true);
    }
}
