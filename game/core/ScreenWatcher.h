// Keeps Config's screen class and virtual GUI space in step with the window: at start, and when
// the window is resized, the UI scale setting changes or a first finger turns the desktop into a
// touch screen; the canvases (the drift HUD) follow the UI scale through the Gui's canvas scale.
// An engine module that StartUp installs; the screens pick the change up next frame.
#pragma once

#include "engine/app/EngineModule.h"

class ScreenWatcher : public engine::EngineModule {
public:
    // Computes and applies the metrics now.
    static void Apply(engine::Engine& eng);

    void beginFrame(engine::Engine& eng) override;

private:
    struct Seen {
        int width = 0, height = 0;
        float dpi = 0.0f;
        bool touch = false;
        float uiScale = 0.0f;
        bool operator==(const Seen&) const = default;
    };
    static Seen Current(engine::Engine& eng);
    static Seen s_applied;
};
