// The start-up splash: holds its picture for a few seconds while the next scene (the menu) builds
// in the background, then fades its panel out and hands over. Any key, click, touch or pad button
// hands over at once (as soon as the next scene is built). Sits on the splash canvas's object.
#pragma once

#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace engine {
class Input;
class SceneLoad;
}  // namespace engine

class SplashScreen : public engine::Component {
public:
    // Scene data.
    std::string nextScene = "menu";
    float showSeconds = 2.5f;            // s on screen before the hand-over, fades included
    float fadeSeconds = 0.3f;            // s of fade in and of fade out, 0..showSeconds/2
    std::string fadedElement = "Panel";  // its children fade (drawn opaque); the backdrop stays

    // Whether the player asked to skip in this frame's input.
    static bool SkipPressed(const engine::Input& input);
    // Panel opacity 0..1 at `age` seconds of a splash that began fading out at `outAt` (< 0: not yet).
    float Opacity(float age, float outAt) const;

    float age() const { return m_age; }
    bool skipped() const { return m_skipped; }
    // True once the next scene may take over (its switch happens at the end of a frame).
    bool handingOver() const;

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void applyOpacity(float opacity);

    std::shared_ptr<engine::SceneLoad> m_load;
    float m_age = 0.0f;
    float m_outAt = -1.0f;
    bool m_skipped = false;
};
