// Brings a scene into a playable state. Once per process: screen classes and the virtual GUI space,
// the mission catalogue, the persisted settings, sound switches, the GUI skin and the sine tables.
// In every scene: the shared objects, the controls container, the handling preset and, in the
// driving scene, the player's car "Player" where it was last left. Scene data sets the fields.
#pragma once

#include "engine/scene/Component.h"

#include <string_view>

namespace engine {
class Engine;
class Object;
}  // namespace engine

class StartUp : public engine::Component {
public:
    // Scene data.
    bool FromInGame = true;        // a driving scene: handling preset and car creation
    bool initCAR = false;          // create the player's car
    int forceModeNormalDrift = 0;  // 2 forces the drift handling preset

    // Names of the shared objects every scene gets (each made from the packaged asset of that name).
    static constexpr std::string_view kClicButton = "ClicButton";
    static constexpr std::string_view kAnalytics = "Analytics";
    static constexpr std::string_view kIASController = "IASController";
    static constexpr std::string_view kAdmob = "Admob";
    static constexpr std::string_view kPlayer = "Player";
    static constexpr std::string_view kAllControl = "AllControl";
    static constexpr int kTargetFrameRate = 45;
    // m from the origin along x or z: where the car is put lies inside the square past which the
    // world's boundary wall shows (±1250), with room to spare.
    static constexpr float kPlaceHalfWorld = 1240.0f;

    void onCreate() override;

    // Runs the one-time block before any object of any scene is built, so that nothing (a coin
    // writer, a garage) can run on unloaded settings whichever scene the process starts in.
    // Also packages the stand-in service objects unless content packaged its own.
    static void Install(engine::Engine& eng);
    // The one-time block; does nothing once Config.isInitailzed.
    static void InitOnce(engine::Engine& eng);
    void LoadPub();

    // Hooks into modules that are not there yet; each keeps the game's call in place.
    static void LoadSkin(engine::Engine& eng);
    static void PauseAllAudio(engine::Engine& eng, bool paused);

    // The player's car made by this component, if any.
    engine::Object* player() const;

private:
    void ensureSharedObjects();
    void createPlayer();
    engine::Handle<engine::Object> m_player;
};
