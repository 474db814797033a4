// Writes the driving progress to the settings store: distance, top speed, where the car stands and
// the fuel left. Saves when its dialog canvas comes on, when the scene is left (however it is left)
// and when the application goes to the background. Sits on the dialog canvas; reads Config.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <optional>

namespace engine {
class Object;
class Scene;
class SettingsStore;
}  // namespace engine
class ToolBoard;

class UIActive : public engine::Component {
public:
    // The dashboard whose tank is saved; found in the scene when the scene data leaves it unset.
    engine::Handle<ToolBoard> myTool;

    // Records never go backwards: each is stored as the larger of the store and memory. Position
    // keys are written only for a live car, fuel only when a dashboard is given. One save.
    static void SaveProgress(engine::SettingsStore& store, const std::optional<glm::vec3>& carPosition,
                             const std::optional<float>& fuel);

    void SavePref();
    // Keeps references to the player's car and the dashboard while they are alive, so a save
    // during the scene's teardown (when lookups no longer see them) still finds both. Called each
    // frame by the controls layer, as the car appears after the scene is built.
    void RememberParts();
    // The live car's position: none before the car exists or after it was destroyed.
    std::optional<glm::vec3> LiveCarPosition();

    void onEnable() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;

private:
    engine::Handle<engine::Object> m_car;
};
