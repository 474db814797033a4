#include "game/drive/ManageGUI.h"

#include "game/core/PlayerOptions.h"
#include "game/core/SettingsKeys.h"

#include "game/car/GuiTouchControl.h"
#include "game/car/GyroManage.h"
#include "game/car/InputClavier.h"
#include "game/core/Config.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/PauseGui.h"
#include "game/ui/ScreenPainter.h"
#include "game/ui/HudPainter.h"
#include "game/drive/MapGui.h"
#include "game/drive/PauseButton.h"
#include "game/drive/ToolBoard.h"
#include "game/drive/UIActive.h"

#include "engine/app/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

void ManageGUI::SetControlRect() {
    const auto& screen = engine().screen();
    const float sw = static_cast<float>(std::max(screen.width, screen.height));
    const float sh = static_cast<float>(std::min(screen.width, screen.height));
    layout = ControlLayout::Compute(ControlLayout::Input::FromConfig(sw, sh, rehausseControl));
    size_Pad = layout.sizes.size_Pad;
    size_OneBTX = layout.sizes.size_OneBTX;
    pad_32 = layout.sizes.pad_32;
    // The controls take their zones at once: a new hand or steering mode works from this frame,
    // not from the next load of the scene.
    for (const ControlLayout::Placed& c : layout.Controls()) {
        engine::Object* o = object().findDescendant(c.name);
        if (auto* control = o ? o->getComponent<GuiTouchControl>() : nullptr) control->StartMe(c.touch);
    }
    if (applyLayout) applyLayout(layout);
    if (auto* board = scene().findObjectOfType<ToolBoard>(true)) board->PlaceUnder(layout.rectPause);
}

void ManageGUI::SetSteeringControls(bool steerWheel, bool rightPad) {
    if (engine::Object* wheel = object().findDescendant(ControlLayout::kSteerPad)) wheel->setActive(steerWheel);
    if (engine::Object* pad = object().findDescendant(ControlLayout::kRightPad)) pad->setActive(rightPad);
    SetControlRect();
}

void ManageGUI::RefreshBreakTexture(bool onoff) { breakTexture = onoff ? kBreak0 : kBreak1; }

void ManageGUI::ShowWholeMap(bool show) {
    engine::Object* mapObject = scene().findIncludingInactive(MapGui::kObjectName);
    MapGui* map = mapObject ? mapObject->getComponent<MapGui>() : nullptr;
    if (!map) return;
    if (show) {
        map->wholemapShow();
    } else {
        map->wholemapHide();
    }
}

void ManageGUI::RequestPause() {
    engine::Object* box = scene().findIncludingInactive(MissionScreens::kPauseBox);
    if (PauseGui* pause = box ? box->getComponent<PauseGui>() : nullptr) pause->askForPause();
}

bool ManageGUI::PauseButtonShown() { return PauseButton::Shown(); }

bool ManageGUI::GarageButtonShown() {
    return PauseButtonShown() && Config.Step != ConfigState::stepPause &&
        Config.MissionStep == ConfigState::mstepNone;
}

void ManageGUI::onClickPause() {
    if (PauseButtonShown() && askForPause) askForPause();
}

bool ManageGUI::onClickGarage() {
    if (!GarageButtonShown()) return false;
    SaveProgress();
    engine().scenes().load(kGarageScene);
    return true;
}

UIActive* ManageGUI::uiActive() {
    if (!m_uiActive) {
        if (UIActive* found = scene().findObjectOfType<UIActive>(true)) m_uiActive = found->handle<UIActive>();
    }
    return m_uiActive.get();
}

void ManageGUI::SaveProgress() {
    if (UIActive* saver = uiActive()) {
        saver->SavePref();
    } else {
        UIActive::SaveProgress(engine().store(), std::nullopt, std::nullopt);
    }
}

void ManageGUI::onCreate() {
    Config.AllControl = object().handle();
    if (auto* gui = engine().module<engine::ui::Gui>()) gui->registerText(PauseGui::KeysLine(false) + " 摇杆");
    SetControlRect();
    auto& button = scene().createObject(std::string(PauseButton::kObjectName)).addComponent<PauseButton>();
    engine::Handle<ManageGUI> self = handle<ManageGUI>();
    button.rect = [self] {
        const ManageGUI* g = self.get();
        return g ? g->layout.rectPause : ScreenRect{};
    };
    button.onClick = [self] {
        if (ManageGUI* g = self.get()) g->onClickPause();
    };
}

void ManageGUI::onStart() {
    // The lights button shows the lights' state; the car may have started before this layer and
    // already set it, so ask the lights rather than assume them on.
    const GyroManage* lights = scene().findObjectOfType<GyroManage>(true);
    RefreshBreakTexture(lights ? !lights->isActive : false);
    // The pause button asks the scene's pause dialog unless something else was hooked up; the
    // dialog's steering and hand options act on this layer at once.
    engine::Object* box = scene().findIncludingInactive(MissionScreens::kPauseBox);
    if (auto* pause = box ? box->getComponent<PauseGui>() : nullptr) {
        engine::Handle<PauseGui> dialog = pause->handle<PauseGui>();
        if (!askForPause) {
            askForPause = [dialog] {
                if (PauseGui* p = dialog.get()) p->askForPause();
            };
        }
        engine::Handle<ManageGUI> self = handle<ManageGUI>();
        if (!pause->links.setSteeringControls) {
            pause->links.setSteeringControls = [self](bool steerWheel, bool rightPad) {
                if (ManageGUI* g = self.get()) g->SetSteeringControls(steerWheel, rightPad);
            };
        }
        if (!pause->links.UpdateLeftMode) {
            pause->links.UpdateLeftMode = [self] {
                if (ManageGUI* g = self.get()) g->UpdateLeftMode();
            };
        }
    }
    if (engine::Object* mapObject = scene().findIncludingInactive(MapGui::kObjectName)) {
        if (auto* map = mapObject->getComponent<MapGui>()) map->StartMe();
    }
}

// The car appears after the controls; the saver must know it before any teardown.
void ManageGUI::onUpdate() {
    if (UIActive* saver = uiActive()) saver->RememberParts();
    // A resized window, a new UI scale or a first finger re-places every control.
    const auto& screen = engine().screen();
    const ControlLayout::Input& was = layout.input;
    if (was.WidthRatio != Config.WidthRatio || was.Tablette != Config.Tablette || was.MiniTablette != Config.MiniTablette ||
        was.screenWidth != static_cast<float>(std::max(screen.width, screen.height)) ||
        was.screenHeight != static_cast<float>(std::min(screen.width, screen.height))) {
        SetControlRect();
        if (engine::Object* mapObject = scene().findIncludingInactive(MapGui::kObjectName)) {
            if (auto* map = mapObject->getComponent<MapGui>()) {
                const bool active = map->isActive;  // a mission under way keeps it off
                map->StartMe();
                map->isActive = active;
            }
        }
    }
}

// Hidden under a dialog, or the scene is being left: either way the progress so far is kept.
void ManageGUI::onDisable() { SaveProgress(); }

void ManageGUI::onApplicationPause(bool paused) {
    if (paused) SaveProgress();
}

void ManageGUI::DrawKeysHint(engine::ui::Gui& gui) {
    // The first free ride shows the driving keys (or the pad's) for a few seconds, once.
    const bool driving = Config.Step == ConfigState::stepInGame || Config.Step == ConfigState::stepInGameButNotReady;
    if (m_hintUntil < 0.0 && driving && Config.MissionStep == ConfigState::mstepNone && !engine().def().touch) {
        engine::SettingsStore& store = engine().store();
        if (SettingsKeys::keysHint.read(store) == 0) {
            m_hintUntil = engine().time().unscaledTime() + kKeysHintS;
            SettingsKeys::keysHint.write(store, 1);
            store.save();
        } else {
            m_hintUntil = 0.0;
        }
    }
    if (!driving || engine().time().unscaledTime() >= m_hintUntil) return;
    // The whole map is read, not covered; the hint's seconds run on under it.
    if (engine::Object* mapObject = scene().findIncludingInactive(MapGui::kObjectName)) {
        const auto* map = mapObject->getComponent<MapGui>();
        if (map && map->CurrentView() == MapGui::View::WholeMap) return;
    }
    HudPainter::Begin(gui, HudPainter::kButtonDepth);
    const glm::vec2 v = ScreenPainter::VirtualSize();
    const std::string line = PauseGui::KeysLine(engine().input().gamepadConnected());
    // As wide as its text: a fixed width ran over the fuel gauge and the map on small screens.
    const float w = std::min(gui.textSize(line, "DialogSmall").x + 40.0f, v.x - 2.0f * 150.0f);
    const engine::ui::Rect box{(v.x - w) * 0.5f, 96.0f, w, 40.0f};
    ScreenPainter::Frame(gui, box, "ToastBox", 12.0f);
    ScreenPainter::Label(gui, ScreenPainter::Inset(box, 10, 0), line, "DialogSmall");
}

void ManageGUI::DrawMouseSteerMark(engine::ui::Gui& gui) {
    // Steering by the mouse's place needs to show where straight ahead is, and where the mouse
    // steers now: a bar as wide as full lock either way, its centre and the mouse's knob.
    const bool driving = Config.Step == ConfigState::stepInGame || Config.Step == ConfigState::stepInGameButNotReady;
    if (!PlayerOptions::mouseSteer || !driving) return;
    if (!m_clavier.get()) {
        if (InputClavier* c = scene().findObjectOfType<InputClavier>(true)) m_clavier = c->handle<InputClavier>();
    }
    const InputClavier* clavier = m_clavier.get();
    if (!clavier) return;
    const glm::vec2 v = ScreenPainter::VirtualSize();
    const float half = v.x * clavier->MOUSE_STEER_SPAN;
    const float cx = v.x * 0.5f;
    const float y = v.y - 52.0f;
    const engine::ui::Rect bar{cx - half, y, 2.0f * half, 12.0f};
    gui.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.55f);
    ScreenPainter::Frame(gui, bar, "ToastBox", 6.0f);
    gui.color = glm::vec4(1.0f);
    static const engine::render::TexturePtr tick = engine::render::Texture::solid({1.0f, 1.0f, 1.0f, 0.9f});
    gui.drawTexture({cx - 1.5f, y - 8.0f, 3.0f, 28.0f}, tick);
    const float knobX = cx + clavier->MouseSteer(engine()) * half;
    gui.color = glm::vec4(1.0f, 0.78f, 0.2f, 0.95f);
    for (int i = 0; i < 3; ++i) gui.drawTexture({knobX - 10.0f, y - 4.0f, 20.0f, 20.0f}, HudPainter::Disc());  // the disc is see-through
    gui.color = glm::vec4(1.0f);
}

void ManageGUI::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui) return;
    using R = engine::ui::Rect;
    // The touch controls' pictures, under the dialogs, where their zones are; a control switched
    // off (the steering kind not chosen, or the whole layer under a dialog) shows nothing.
    HudPainter::Begin(*gui, HudPainter::kHudDepth);
    auto shownChild = [this](std::string_view name) {
        engine::Object* o = object().findDescendant(name);
        return o && o->activeInHierarchy();
    };
    // On a desktop they wait for a real finger (or --touch, or the setting); the HUD's buttons stay.
    const bool touchShown = PlayerOptions::TouchControlsShown(engine());
    for (const ControlLayout::Placed& c : layout.Controls()) {
        if (!touchShown || !c.shown || !shownChild(c.name)) continue;
        const R r = HudPainter::FromPixels(c.gui);
        gui->color = kPadTint;
        if (c.name == ControlLayout::kLeftPad) {
            ScreenPainter::Frame(*gui, r, "ToastBox", r.width * 0.5f);
            gui->box({r.x, r.y, r.width, r.width}, {}, "HudArrowUp");
            gui->box({r.x, r.y + r.height - r.width, r.width, r.width}, {}, "HudArrowDown");
        } else if (c.name == ControlLayout::kRightPad) {
            ScreenPainter::Frame(*gui, r, "ToastBox", r.height * 0.5f);
            gui->box({r.x, r.y, r.height, r.height}, {}, "HudArrowLeft");
            gui->box({r.x + r.width - r.height, r.y, r.height, r.height}, {}, "HudArrowRight");
        } else if (c.name == ControlLayout::kBreakButton) {
            // The skin names its two pictures as the packaged ones: off (break0) and on (break1).
            gui->color = glm::vec4(1.0f);
            gui->box(r, {}, breakTexture);
        }
        gui->color = glm::vec4(1.0f);
    }

    // The garage button over everything; the pause button draws from its own object (PauseButton),
    // so it stays up while the pause dialog hides this layer.
    HudPainter::Begin(*gui, HudPainter::kButtonDepth);
    if (GarageButtonShown() && layout.rectCam.width > 0.0f) {
        if (ScreenPainter::IconButton(*gui, HudPainter::FromPixels(layout.rectCam), ControlLayout::kGarage)) onClickGarage();
    }
    DrawKeysHint(*gui);
    if (!touchShown) DrawMouseSteerMark(*gui);
    if (PlayerOptions::FpsLabelShown(engine())) {
        const float raw = engine().time().unscaledDeltaTime();
        if (raw > 0.0f) m_fps = m_fps <= 0.0f ? 1.0f / raw : m_fps + (1.0f / raw - m_fps) * 0.05f;
        const glm::vec2 v = ScreenPainter::VirtualSize();
        gui->label({v.x * 0.5f - 60.0f, v.y - 22.0f, 120.0f, 20.0f}, fmt::format("{:.0f} fps", m_fps), "DialogSmall");
    }
}
