// One rotating police beacon: red, white and blue lens flares pulsing a quarter turn apart.
// Computes each colour's brightness every frame while on; the renderer hookup reads them into the
// flares (and the street light around the car). Switched by GyroManage.
#pragma once

#include "engine/scene/Component.h"

class Gyrophare : public engine::Component {
public:
    // Brightness of each colour, 0..MaxBright.
    struct Pulse {
        float red = 0.0f;
        float white = 0.0f;
        float blue = 0.0f;
    };
    // Phase advance per second: 15 rad/s, about 2.4 flashes a second.
    static constexpr float kPhasePerSecond = 15.0f;

    // Scene data: which of the six flares the beacon has.
    bool blue = true, red = true, white = true;
    bool blue2 = false, red2 = false, white2 = false;
    float MaxBright = 6.0f;
    bool isActive = false;
    float time = 0.0f;  // phase, rad
    Pulse pulse;        // this frame's brightness; all 0 while off

    // Red peaks at phase pi/2, white a quarter turn later (pi), blue half a turn after red (3pi/2).
    static Pulse Brightness(float phase, float maxBright);
    // Advances the phase by dt and refreshes pulse.
    void UpdateMe(float dt);
    // Switches the beacon (this component with its flares) on or off.
    void SetActive(bool yes);

    void onCreate() override { time = 0.0f; }
    void onUpdate() override;
};
