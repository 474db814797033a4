#include "game/world/ManageGUI.h"

#include "game/car/GyroManage.h"
#include "game/core/Config.h"
#include "game/world/MapGui.h"
#include "game/world/UIActive.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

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
    if (applyLayout) applyLayout(layout);
}

void ManageGUI::RefreshBreakTexture(bool onoff) { breakTexture = onoff ? kBreak0 : kBreak1; }

bool ManageGUI::PauseButtonShown() {
    switch (Config.Step) {
        case ConfigState::stepRotation:
        case ConfigState::stepInGame:
        case ConfigState::stepPause:
        case ConfigState::stepInGameButNotReady: return true;
        default: return false;
    }
}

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
    SetControlRect();
}

void ManageGUI::onStart() {
    // The lights button shows the lights' state; the car may have started before this layer and
    // already set it, so ask the lights rather than assume them on.
    const GyroManage* lights = scene().findObjectOfType<GyroManage>(true);
    RefreshBreakTexture(lights ? !lights->isActive : false);
    if (engine::Object* mapObject = scene().findIncludingInactive(MapGui::kObjectName)) {
        if (auto* map = mapObject->getComponent<MapGui>()) map->StartMe();
    }
}

// The car appears after the controls; the saver must know it before any teardown.
void ManageGUI::onUpdate() {
    if (UIActive* saver = uiActive()) saver->RememberParts();
}

// Hidden under a dialog, or the scene is being left: either way the progress so far is kept.
void ManageGUI::onDisable() { SaveProgress(); }

void ManageGUI::onApplicationPause(bool paused) {
    if (paused) SaveProgress();
}
