// One rotating police beacon: red, white and blue lens flares pulsing a quarter turn apart, and
// the glow they cast on the street around the car (a point light tinted by the flares lit now).
// Computes each colour's brightness every frame while on and hands it to its flares and glow.
// Switched by GyroManage; scene data gives the flares and the glow (each optional).
#pragma once

#include "engine/scene/Component.h"

namespace engine::render {
class LensFlare;
class PointLight;
}  // namespace engine::render

class Gyrophare : public engine::Component {
public:
    using Flare = engine::Handle<engine::render::LensFlare>;
    // Brightness of each colour, 0..MaxBright.
    struct Pulse {
        float red = 0.0f;
        float white = 0.0f;
        float blue = 0.0f;
    };
    // Phase advance per second: 15 rad/s, about 2.4 flashes a second.
    static constexpr float kPhasePerSecond = 15.0f;

    Flare blue, red, white, blue2, red2, white2;
    engine::Handle<engine::render::PointLight> glow;
    float MaxBright = 6.0f;
    // Peak strength of the glow when its colour is at MaxBright (the light's intensity, 0..).
    float GlowIntensity = 1.6f;
    // Share of the white flash in the glow, 0..1: the street should read red and blue, and a white
    // flash at full strength would wash the colour out.
    float GlowWhite = 0.15f;
    bool isActive = false;
    float time = 0.0f;  // phase, rad
    Pulse pulse;        // this frame's brightness; all 0 while off

    // Red peaks at phase pi/2, white a quarter turn later (pi), blue half a turn after red (3pi/2).
    static Pulse Brightness(float phase, float maxBright);
    // Advances the phase by dt and refreshes pulse, the flares and the glow.
    void UpdateMe(float dt);
    // Switches the beacon (this component with its flares and glow) on or off.
    void SetActive(bool yes);

    void onCreate() override { time = 0.0f; }
    void onUpdate() override;

private:
    void show();
};
