// The mission list (on "MissionsBox"): one ItemMission per catalogue mission, built before the
// first frame under "Content" (or this object), with the stored stars refreshed each time the list
// opens and one coin-prize label per group of five missions. Opened and closed by the mission
// manager; its entries launch through links.PreLaunchMission.
#pragma once

#include "game/drive/ScreenLinks.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <array>
#include <string>
#include <vector>

class ItemMission;

class MissionsGui : public engine::Component {
public:
    static constexpr int kGroupSize = 5;
    static constexpr int kGroups = 5;

    ScreenLinks links;
    bool panelShown = false;
    std::array<std::string, kGroups> allDCPrize;
    std::vector<engine::Handle<ItemMission>> allItemMission;

    void onStart() override;
    void showMissions(bool isShow);
    void RefreshStarAndEnabledMission();
    // Stored stars of the mission at catalogue position i (what the mission manager's table holds).
    int tabStar(int i) const;

    // Draws the panel (in the virtual GUI space, with the skin) while it is up.
    void onGui() override;

private:
    void build();
    bool m_built = false;
};
