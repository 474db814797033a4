/*
 * Draws the garage's panels in immediate mode and passes presses on to the CamGarage found on the
 * same object. Each pass looks up the garage, lays the backdrop, then draws the panels whose
 * canvas objects are active. A press is handled in the middle of drawing and may change the view
 * or the shown car, so the car view and the shop list stop soon after one. The GUI's enabled flag
 * is shared by all that is drawn, so code that changes it for a button puts the old value back.
 */
#include "game/garage/GaragePainter.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/garage/BuyWarning.h"
#include "game/garage/CamGarage.h"
#include "game/garage/CarInfo.h"
#include "game/garage/GarageShopMenu.h"
#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/render/Texture.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>
#include <glm/vec3.hpp>

#include <algorithm>
#include <utility>

using engine::ui::Gui;
using R = engine::ui::Rect;

namespace {

// The backdrop is begun one deeper than this, so that it lies beneath the panels.
constexpr int kPanelDepth = 2;

// An empty or dead handle counts as not shown, and so does an object whose parent is switched off.
bool up(const engine::Handle<engine::Object>& h) {
    const engine::Object* o = h.get();
    return o && o->activeInHierarchy();
}

}  // namespace

void GaragePainter::onGui() {
    auto* gui = engine().module<Gui>();
    m_garage = object().getComponent<CamGarage>();
    if (gui && m_garage) draw(*gui);
    // The pointer is held for this pass only and looked up afresh in the next.
    m_garage = nullptr;
}

void GaragePainter::draw(Gui& gui) {
    const glm::vec2 v = ScreenPainter::Begin(gui, kPanelDepth + 1);
    if (garage().backdrop) gui.drawTexture({0, 0, v.x, v.y}, garage().backdrop, engine::ui::ScaleMode::StretchToFill);
    ScreenPainter::Begin(gui, kPanelDepth);
    // The canvases are tested one by one and not through StepView, so two active ones would both
    // be drawn.
    if (up(garage().CanvasCAR)) drawCarView(gui);
    if (up(garage().CanvasTIRE)) drawShop(gui, garage().CanvasTIRE, "轮胎");
    if (up(garage().CanvasSMOKE)) drawShop(gui, garage().CanvasSMOKE, "烟雾");
    if (up(garage().CanvasBUY)) drawSideView(gui, "金币商店", "观看视频或完成任务赚取金币。");
    // The paint panel draws itself (PaintMenu on CanvasPAINT).
    if (up(garage().CanvasPAINT)) drawCoins(gui);
    if (up(garage().guiColorPick) && garage().txtColorPick) {
        // Screen pixels from the bottom left into the GUI's units from the top left.
        const glm::vec4 sq = garage().colorPickSquare();
        const float h = static_cast<float>(garage().engine().screen().height);
        // The square's y is its lower edge, so its top from the screen's top is h - y - height.
        // For a square at (100, 50) of size 60, on a screen 720 high with both ratios 2, this
        // gives x 50, y 305 and size 30.
        const R r{sq.x / Config.WidthRatio, (h - sq.y - sq.w) / Config.HeightRatio, sq.z / Config.WidthRatio, sq.w / Config.HeightRatio};
        gui.drawTexture(r, garage().txtColorPick);
        // Same flip, but left in screen pixels, without the division by the ratios.
        gui.addPointerBlocker({sq.x, h - sq.y - sq.w, sq.z, sq.w});
    }
    if (up(garage().FPS)) gui.label({v.x * 0.5f - 60.0f, v.y - 22.0f, 120.0f, 20.0f}, fmt::format("{:.0f} fps", garage().m_fps), "DialogSmall");
}

void GaragePainter::drawCoins(Gui& gui) {
    const glm::vec2 v = ScreenPainter::VirtualSize();
    const R coins{v.x - 252, 16, 180, 48};
    ScreenPainter::Frame(gui, coins, "DialogInset", 12);
    gui.box({coins.x + 8, coins.y + 8, 32, 32}, {}, "Coin");
    ScreenPainter::Label(gui, {coins.x + 46, coins.y, coins.width - 54, coins.height}, garage().CoinsUI, "DialogValue");
    const bool was = gui.enabled;
    // The button is dead while the camera flies, so a second view change can't start from here in
    // mid-flight.
    gui.enabled = garage().viewMoveBuyBT && !garage().viewMoving();
    if (ScreenPainter::Button(gui, {v.x - 66, 16, 50, 48}, "+", "ButtonGold")) garage().CustumBuyBT();
    gui.enabled = was;
}

// Returns true when a press was handled; the caller must then stop drawing, as the view may have
// changed.
bool GaragePainter::drawViewButtons(Gui& gui) {
    const glm::vec2 v = ScreenPainter::VirtualSize();
    // The table keeps pointers to the garage's flags and methods, so one loop serves the three
    // buttons, at x 16, 128 and 240.
    struct Btn {
        const char* text;
        bool* on;
        void (CamGarage::*press)();
    };
    const Btn btns[] = {{"轮胎", &garage().viewMoveTireBT, &CamGarage::CustumTireBT},
                        {"烟雾", &garage().viewMoveSmokeBT, &CamGarage::CustumSmokeBT},
                        {"喷漆", &garage().viewMovePaintBT, &CamGarage::CustumPaintBT}};
    const bool was = gui.enabled;
    for (int i = 0; i < 3; ++i) {
        gui.enabled = *btns[i].on && !garage().viewMoving();
        if (ScreenPainter::Button(gui, {16 + i * 112.0f, v.y - 70, 104, 54}, btns[i].text, "ButtonGray")) {
            // Restored before the press, since the early return skips the restore after the loop.
            gui.enabled = was;
            // Through a local: GCC's UBSan build miscompiles the call through the array element.
            void (CamGarage::*press)() = btns[i].press;
            (garage().*press)();
            return true;
        }
    }
    gui.enabled = was;
    return false;
}

void GaragePainter::drawCarView(Gui& gui) {
    const glm::vec2 v = ScreenPainter::VirtualSize();
    CarInfo* info = garage().shownCarInfo();

    if (ScreenPainter::IconButton(gui, {16, 12, 56, 56}, "IconHome")) {
        garage().click();
        garage().clickBack();
        // The rest of the panel is not drawn after leaving; the other presses below return for the
        // same reason.
        return;
    }
    const R head{v.x * 0.5f - 150, 14, 300, 50};
    // The title turns red while the shown car is locked or waiting.
    ScreenPainter::Frame(gui, head, up(garage().lockOverlay) || up(garage().waitOverlay) ? "DialogHeaderRed" : "DialogHeader", 14);
    ScreenPainter::Label(gui, head, info ? info->Name : std::string(), "DialogTitle");
    drawCoins(gui);

    // Ratings.
    // Narrow enough to leave the car's tail clear on the narrowest screens.
    const R rate = CamGarage::kRatingsPanel;
    ScreenPainter::Frame(gui, rate, "DialogInset", 12);
    const std::pair<const char*, float> bars[] = {{"加速", garage().progressAcc}, {"极速", garage().progressSpeed}, {"操控", garage().progressHand}};
    for (int i = 0; i < 3; ++i) {
        // Rows stand 38 apart: y is 90, 128 and 166 in a panel that ends at 208.
        const float y = rate.y + 10 + i * 38.0f;
        ScreenPainter::Label(gui, {rate.x + 10, y, 56, 30}, bars[i].first, "DialogText");
        const R track{rate.x + 64, y + 6, rate.width - 76, 18};
        ScreenPainter::Frame(gui, track, "SliderTrack", 9);
        const float fill = std::clamp(bars[i].second, 0.0f, 100.0f) / 100.0f;
        // The track is 124 wide, so 50 percent fills 60 units. At 2 percent or less the bar would
        // be at most 2.4 units wide and is left out.
        if (fill > 0.02f) ScreenPainter::Frame(gui, {track.x + 2, track.y + 2, (track.width - 4) * fill, track.height - 4}, "SliderFill", 7);
    }

    // Browse.
    // At the screen's edges, clear of the car on the turntable.
    if (ScreenPainter::IconButton(gui, CamGarage::LeftArrow(v), "HudArrowLeft")) {
        garage().PreviousCar();
        return;
    }
    if (ScreenPainter::IconButton(gui, CamGarage::RightArrow(v), "HudArrowRight")) {
        garage().NextCar();
        return;
    }
    const R dots = CamGarage::PageDots(v);
    for (int i = 0; i < garage().kCarCount; ++i) {
        // allPoints must hold at least kCarCount entries. An entry may be empty; its place in the
        // row then stays blank.
        const engine::render::TexturePtr& dot = garage().allPoints[static_cast<size_t>(i)];
        if (dot) gui.drawTexture({dots.x + i * 22.0f + 3, dots.y, 16, 16}, dot, engine::ui::ScaleMode::ScaleToFit);
    }

    if (drawViewButtons(gui)) return;

    // One corner serves three states: continue, locked and waiting. Continue needs both overlays
    // down, and the lock wins over the wait if both are up.
    const R corner{v.x - 276, v.y - 92, 260, 80};
    if (up(garage().m_BtnJiXu) && !up(garage().lockOverlay) && !up(garage().waitOverlay)) {
        if (ScreenPainter::Button(gui, corner, "开始游戏", "ButtonGreen")) garage().clickPlay();
        return;
    }
    if (up(garage().lockOverlay)) {
        const R box{corner.x, corner.y - 62, corner.width, 56};
        ScreenPainter::Frame(gui, box, "DialogInset", 12);
        gui.box({box.x + 14, box.y + 10, 36, 36}, {}, "Coin");
        ScreenPainter::Label(gui, {box.x + 58, box.y, box.width - 70, box.height}, garage().txtStarU, "DialogValue");
        const BuyWarning* warn = garage().lockOverlay.get()->getComponent<BuyWarning>();
        // BuyWarning's scale changes the rectangle given to the button; without that component the
        // button keeps its plain size. The coin and video buttons share this rectangle.
        const R button = ScreenPainter::Scaled(corner, warn ? warn->scale() : 1.0f);
        if (up(garage().m_unLockCoin) && ScreenPainter::Button(gui, button, "解锁", "ButtonGold")) {
            garage().clickUnlockCar();
            return;
        }
        if (up(garage().m_videoWithCarBtn) && ScreenPainter::Button(gui, button, "观看视频解锁", "ButtonGold")) garage().videoCallBack();
        return;
    }
    if (up(garage().waitOverlay)) {
        // Grown upward by 40, so the bottom edge stays where the buttons of the other states have
        // theirs.
        const R box{corner.x, corner.y - 40, corner.width, corner.height + 40};
        ScreenPainter::Frame(gui, box, "DialogInset", 12);
        ScreenPainter::Label(gui, {box.x, box.y + 8, box.width, 34}, "等待解锁", "DialogTextCenter");
        ScreenPainter::Label(gui, {box.x, box.y + 46, box.width, 60}, garage().txtTimeUnlock, "DialogNumber");
    }
}

void GaragePainter::drawSideView(Gui& gui, std::string_view title, std::string_view hint) {
    const glm::vec2 v = ScreenPainter::VirtualSize();
    const R head{v.x * 0.5f - 150, 14, 300, 50};
    ScreenPainter::Frame(gui, head, "DialogHeader", 14);
    ScreenPainter::Label(gui, head, title, "DialogTitle");
    drawCoins(gui);
    if (!hint.empty()) {
        const R box{v.x * 0.5f - 230, v.y - 150, 460, 56};
        ScreenPainter::Frame(gui, box, "DialogInset", 12);
        ScreenPainter::Label(gui, box, hint, "DialogTextCenter");
    }
    // The shops share this method, so the rate and update buttons are tied to the view and not to
    // the canvas.
    if (garage().StepView == garage().kViewBuy) {
        const bool was = gui.enabled;
        // Read from the store on each pass, so the button greys as soon as the setting is no
        // longer 0.
        gui.enabled = SettingsKeys::already_rate.read(garage().engine().store()) == 0;
        if (ScreenPainter::Button(gui, {v.x - 300, v.y - 70, 136, 54}, "评分", "ButtonGold")) garage().OnClickRate();
        gui.enabled = was;
        if (ScreenPainter::Button(gui, {v.x - 152, v.y - 70, 136, 54}, "更新", "ButtonBlue")) garage().clickUpdateGame();
    }
    const bool was = gui.enabled;
    // Unlike the view buttons, the way back depends on its own flag alone and does not ask whether
    // the camera is moving.
    gui.enabled = garage().viewMoveCarBT;
    if (ScreenPainter::Button(gui, {16, v.y - 70, 150, 54}, "返回", "ButtonBlue")) {
        gui.enabled = was;
        garage().CustumCarBT();
        return;
    }
    gui.enabled = was;
}

void GaragePainter::drawShop(Gui& gui, const engine::Handle<engine::Object>& canvas, std::string_view title) {
    // Noted before drawSideView, whose back and coin buttons can change StepView. If it changed,
    // the list is skipped, as its items would be compared by the wrong view's rule.
    const int view = garage().StepView;
    drawSideView(gui, title, {});
    GarageShopMenu* menu = canvas.get() ? canvas.get()->getComponent<GarageShopMenu>() : nullptr;
    if (garage().StepView != view || !menu) return;
    const glm::vec2 v = ScreenPainter::VirtualSize();
    const size_t n = menu->items.size();
    // Lower rows keep a longer list about as tall: 6 items take 6 * 52 + 16 = 328 units, 7 take 7
    // * 44 + 16 = 324.
    const float rowH = n > 6 ? 44.0f : 52.0f;
    const R panel{v.x - 236, 80, 220, rowH * n + 16};
    ScreenPainter::Frame(gui, panel, "DialogPanel", 14);
    const bool was = gui.enabled;
    gui.enabled = !garage().viewMoving();
    for (size_t i = 0; i < n; ++i) {
        const GarageShopMenu::Item& it = menu->items[i];
        const R row{panel.x + 10, panel.y + 8 + rowH * i, panel.width - 20, rowH - 6};
        // Tyres match by ID, smoke by exact red, green and blue with alpha ignored.
        const bool chosen = view == garage().kViewTire ? Config.TIRE == it.ID : glm::vec3(Config.COLORSMOKE) == glm::vec3(it.SmokeColor);
        // An item being tried out but not yet unlocked; if it is also the chosen one, the green
        // style wins.
        const bool previewed = menu->UnlockBT && menu->selected == static_cast<int>(i);
        const char* style = chosen ? "ButtonGreen" : previewed ? "ButtonGold"
                                                               : "ButtonGray";
        if (ScreenPainter::Button(gui, {row.x, row.y, 104, row.height}, it.name, style)) {
            menu->OnClickItem(static_cast<int>(i));
            // Leaves the loop, not the method, so that the enabled flag is still restored; the
            // item reference is not used after the menu has handled the press.
            break;
        }
        if (view == garage().kViewSmoke) {
            if (garage().m_swatches.size() <= i) garage().m_swatches.resize(n);
            // Each chip is made once, on first drawing, and kept by index. It keeps that colour
            // even if the item's SmokeColor or the order of items changes later.
            if (!garage().m_swatches[i]) {
                garage().m_swatches[i] = engine::render::Texture::create(4, 4);
                for (int y = 0; y < 4; ++y) {
                    for (int x = 0; x < 4; ++x) garage().m_swatches[i]->setPixel(x, y, glm::vec4(glm::vec3(it.SmokeColor), 1.0f));
                }
                garage().m_swatches[i]->apply();
            }
            gui.drawTexture({row.x + 112, row.y + row.height * 0.5f - 9, 18, 18}, garage().m_swatches[i]);
        }
        if (it.priceShown) {
            ScreenPainter::Label(gui, {row.x + 132, row.y, row.width - 134, row.height}, it.txtPrice,
                                 "DialogTextRight");
        }
        if (previewed) {
            // Stands left of the panel with a gap of 8, level with its row.
            const R unlock{panel.x - 132, row.y - 2, 124, row.height + 4};
            if (ScreenPainter::Button(gui, unlock, "解锁", "ButtonGold")) {
                menu->OnClickUnlockBT();
                break;
            }
        }
    }
    gui.enabled = was;
}
