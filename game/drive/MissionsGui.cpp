/*
 * Turns the mission catalogue into entry objects and draws them as a grid, one row per group with
 * its coin prize in front. The entries are built once, from onStart or from the first
 * showMissions(true), whichever comes first. Everything after that relies on allItemMission
 * keeping the catalogue's order: the same index finds the stored stars, the row and the column. A
 * press on an entry goes to the item, whose launch callback leads back to this list's links.
 */
#include "game/drive/MissionsGui.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Utils.h"
#include "game/drive/ItemMission.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/DialogSwitch.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <algorithm>
#include <cmath>
#include <string>

void MissionsGui::onStart() { build(); }

// The flag is raised before the loop and is not lowered here, so a second call adds no duplicate
// entries.
void MissionsGui::build() {
    if (m_built) return;
    m_built = true;
    engine::Object* content = object().findChild("Content");
    if (!content) content = &object();
    for (size_t i = 0; i < Config.AllMissions.size(); ++i) {
        const OneMission& m = Config.AllMissions[i];
        engine::Object& o = scene().createObject("ItemMission" + std::to_string(m.Id), content);
        ItemMission& item = o.addComponent<ItemMission>();
        // Holds a handle and not the bare pointer, so a launch after the list is gone does
        // nothing. The links are read at the call, so links handed over after the build still
        // count.
        item.launch = [list = handle<MissionsGui>()](int spot, int mission) {
            if (MissionsGui* l = list.get()) ScreenLinks::call(l->links.PreLaunchMission, spot, mission);
        };
        item.initMissionId = m.Id;
        item.spotId = m.spotId;
        item.CarDamaged = m.opt3 > 0.0f;
        item.nbMission = std::to_string(i + 1);
        item.starsShown = tabStar(static_cast<int>(i));
        item.nbDPGoal = Utils::FormatSpaceNumber(std::floor(m.star1));
        // Spots 1 to 7 use their own number and any other falls back to 8: spot 3 draws "Track3",
        // spot 0 or 12 draws "Track8".
        item.background = m.spotId >= 1 && m.spotId <= 7 ? m.spotId : 8;
        // The first mission of each group gives the prize of the row: i = 5 fills allDCPrize[1].
        // At i = 25 the group index is 5, past the array, and the prize is skipped.
        if (i % kGroupSize == 0 && i / kGroupSize < allDCPrize.size()) allDCPrize[i / kGroupSize] = std::to_string(m.coin);
        item.SetEnabled(true);
        allItemMission.push_back(item.handle<ItemMission>());
    }
}

int MissionsGui::tabStar(int i) const {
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
        if (!item) continue;
        item->SetCurrentMission(false);
        item->starsShown = tabStar(static_cast<int>(i));
        item->SetEnabled(true);
    }
}

void MissionsGui::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || !ScreenPainter::PanelUp(*this, DialogSwitch::kPanelNames[DialogSwitch::kMissions], panelShown)) return;
    using R = engine::ui::Rect;
    const glm::vec2 v = ScreenPainter::Begin(*gui);
    ScreenPainter::Backdrop(*gui, 0.7f);
    // Room above for the title bar and the close button, on the shortest virtual screen too.
    const float h = std::min(410.0f, v.y - 40.0f);
    const R c = ScreenPainter::Card(*gui, 740, h, "任务");

    // One row per group of five, its coin prize first.
    const float top = c.y + 34;
    // A card 410 high loses 34 above and 12 below; the remaining 364 makes five rows of 72.8.
    const float rowH = (c.y + c.height - 12 - top) / kGroups;
    const float entryW = 112.0f, gap = 8.0f;
    for (int g = 0; g < kGroups; ++g) {
        const R prize{c.x + 16, top + g * rowH + 4, 108, rowH - 8};
        ScreenPainter::Frame(*gui, prize, "DialogInset", 10);
        gui->box({prize.x + 8, prize.y + (prize.height - 26) * 0.5f, 26, 26}, {}, "Coin");
        ScreenPainter::Label(*gui, {prize.x + 40, prize.y, prize.width - 44, prize.height}, allDCPrize[g], "ListPrize");
    }
    for (size_t i = 0; i < allItemMission.size(); ++i) {
        ItemMission* item = allItemMission[i].get();
        if (!item) continue;
        const int g = static_cast<int>(i) / kGroupSize, k = static_cast<int>(i) % kGroupSize;
        // Columns are 120 apart: the fifth (k = 4) starts at 612 and ends at 724, inside a card
        // 740 wide.
        const R e{c.x + 132 + k * (entryW + gap), top + g * rowH + 2, entryW, rowH - 4};
        gui->enabled = item->interactable;
        ScreenPainter::Frame(*gui, e, "ListEntry", 10, item->frameColor);
        // The course of the entry's spot, faint under its texts.
        const std::string track = "Track" + std::to_string(item->background);
        if (gui->skin().has(track)) {
            gui->backgroundColor = glm::vec4(1, 1, 1, 0.3f);
            gui->box(ScreenPainter::Inset(e, 4, 4), {}, track);
            gui->backgroundColor = glm::vec4(1.0f);
        }
        // The frame is already painted, so the button over it has a transparent background and
        // serves to take the press.
        gui->backgroundColor = glm::vec4(1, 1, 1, 0);
        const bool clicked = gui->button(e, {}, "ListEntry");
        ScreenPainter::Remember("mission " + item->nbMission, e);
        gui->backgroundColor = glm::vec4(1.0f);
        ScreenPainter::Label(*gui, {e.x + 4, e.y + 2, 34, 30}, item->nbMission, "ListNumber");
        ScreenPainter::Stars(*gui, {e.x + 40, e.y + 6, 70, 22}, item->starsShown);
        ScreenPainter::Label(*gui, {e.x, e.y + e.height - 40, e.width, 20}, item->DPGoal, "ListGoal");
        ScreenPainter::Label(*gui, {e.x, e.y + e.height - 22, e.width, 18}, item->DPTile, "ListGoalTitle");
        if (item->CarDamaged) gui->box({e.x + e.width - 26, e.y + e.height - 44, 22, 20}, {}, "Warning");
        gui->enabled = true;
        // Handled only after the GUI's enabled flag and colour are back to normal, so nothing the
        // click draws or opens inherits this entry's state.
        if (clicked) item->OnClickBT();
    }
    if (ScreenPainter::IconButton(*gui, {c.x + c.width - 50, c.y - 17, 46, 46}, "ButtonClose")) {
        ScreenLinks::call(links.onClickMissionsHide);
    }
}
