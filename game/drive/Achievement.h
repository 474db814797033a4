// The coin achievement's celebration (the packaged object "Achievement"): a sound, three fireworks
// restarted in turn, a back button and a way to the garage. Destroys itself after 12 s; when it
// goes, for whatever reason, the dialog switcher's celebration flag drops.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <array>

namespace engine {
class Object;
}

class Achievement : public engine::Component {
public:
    static constexpr float kLifeS = 12.0f;
    static constexpr float kBurstS = 1.3f;  // how long one firework shows after its restart
    // When each firework restarts, in order: Firework1, 2, 3, 1, 2, 3.
    static constexpr std::array<float, 6> kRestartsS = {0.2f, 0.5f, 0.8f, 1.2f, 1.5f, 1.8f};

    engine::Handle<engine::Object> Firework1, Firework2, Firework3;
    int restarts = 0;  // fireworks restarted so far

    // Buttons.
    void onClickRetour();
    void onClickGarage();

    void onCreate() override;
    void onUpdate() override;
    void onGui() override;
    void onDestroy() override;

private:
    void restart(engine::Object* firework);
    std::array<float, 3> m_burstAge{99.0f, 99.0f, 99.0f};
    float m_age = 0.0f;
};
