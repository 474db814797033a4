#include "game/drive/UIActive.h"

#include "game/drive/ToolBoard.h"
#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"
#include "game/core/Utils.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

void UIActive::SaveProgress(engine::SettingsStore& store, const std::optional<glm::vec3>& carPosition,
                            const std::optional<float>& fuel) {
    SettingsKeys::distancekm.write(store, std::max(Config.DistanceKM, SettingsKeys::distancekm.read(store)));
    SettingsKeys::maxspeed.write(store, std::max(Config.MaxSpeed, SettingsKeys::maxspeed.read(store)));
    if (carPosition) {
        const glm::vec3 p = *carPosition;
        const bool placeable = engine::mathf::isFinite(p) && std::abs(p.x) <= SettingsKeys::kPosLimit &&
            std::abs(p.y) <= SettingsKeys::kPosLimit && std::abs(p.z) <= SettingsKeys::kPosLimit;
        // All three or none: a half-written place would put the next visit's car somewhere else.
        if (placeable) {
            SettingsKeys::lastposX.write(store, p.x);
            SettingsKeys::lastposY.write(store, p.y);
            SettingsKeys::lastposZ.write(store, p.z);
        }
    }
    if (fuel && std::isfinite(*fuel)) SettingsKeys::fuel.write(store, std::clamp(*fuel, 0.0f, 1.0f));
    store.save();
}

void UIActive::RememberParts() {
    if (!myTool) {
        if (ToolBoard* tool = object().scene().findObjectOfType<ToolBoard>(true)) myTool = tool->handle<ToolBoard>();
    }
    if (!Config.MyPlayer) {
        m_car.reset();
        return;
    }
    // A car already being destroyed with the scene still stands where it stood: keep it.
    if (m_car) return;
    engine::Object* car = object().scene().findIncludingInactive(StartUp::kPlayer);
    m_car = car ? car->handle() : engine::Handle<engine::Object>();
}

std::optional<glm::vec3> UIActive::LiveCarPosition() {
    // Config.MyPlayer is null before the car is made, and reads as null once a previous visit's
    // car is gone: either way there is no place to remember.
    if (!Config.MyPlayer) return std::nullopt;
    RememberParts();
    if (!m_car) return std::nullopt;
    return m_car->transform().position();
}

void UIActive::SavePref() {
    RememberParts();
    engine::Engine& eng = object().scene().engine();
    if (Config.DEBUG) {
        Utils::Log(eng.time().time(),
                   fmt::format("SavePref distance {} km, top speed {}", Config.DistanceKM, Config.MaxSpeed));
    }
    std::optional<float> fuel;
    if (myTool) fuel = myTool->FillFuelCL;
    SaveProgress(eng.store(), LiveCarPosition(), fuel);
}

void UIActive::onEnable() { SavePref(); }

// The canvas is never switched off during play: this is the scene being left.
void UIActive::onDisable() { SavePref(); }

void UIActive::onApplicationPause(bool paused) {
    if (paused) SavePref();
}
