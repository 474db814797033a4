// The desktop player's settings beside Config: stick and mouse steering, the chase camera, the
// window, frame-rate cap, UI scale, touch controls and the three volumes. Loaded once by StartUp
// (bad stored values come back as defaults with one log line), changed and stored by the options
// screen, and applied live through the engine (mixer, clock, window).
#pragma once

namespace engine {
class Engine;
class SettingsStore;
}  // namespace engine

struct PlayerOptions {
    static constexpr int kFpsCaps[] = {30, 45, 60, 120, 0};           // 0: unlimited
    static constexpr int kUiScales[] = {0, 50, 60, 70, 80, 90, 100};  // percent of the phone's size; 0: from the window
    struct Size {
        int w, h;
    };
    static constexpr Size kWindowSizes[] = {{800, 480}, {1280, 720}, {1600, 900}, {1920, 1080}, {2400, 1080}};

    // Controls.
    static inline float stickSensitivity = 1.0f;  // 0.5..2, times the stick's steering
    static inline float stickDeadzone = 0.15f;    // 0..0.5 of the stick's travel
    static inline bool mouseSteer = false;        // the mouse's x across the screen steers
    // Camera.
    static inline float camDistance = 9.0f;   // m, 5..16
    static inline float camHeight = 3.0f;     // m above the car the camera looks at, 1.5..6
    static inline float camFov = 60.0f;       // degrees, 45..90
    static inline bool camSpringBack = true;  // the swung view returns behind the car
    // A mission's best run drives along as a see-through car.
    static inline bool ghost = true;
    // Display.
    static inline bool fullscreen = false;
    static inline int windowWidth = 1280, windowHeight = 720;
    static inline bool vsync = true;
    static inline int fpsCap = 45;
    static inline bool fpsCounter = false;
    static inline int uiScale = 0;
    static inline int touchControls = 0;  // 0 once a finger is seen, 1 always, 2 never
    // Sound, percent.
    static inline int volumeMaster = 100, volumeMusic = 100, volumeEffects = 100;

    static void Load(const engine::SettingsStore& store);
    // Stores every field (the caller saves).
    static void Store(engine::SettingsStore& store);
    static void RestoreDefaults();

    static void ApplySound(engine::Engine& eng);
    // Frame-rate cap and vsync; with window, fullscreen and the window's size too (the command
    // line's size wins at start, so start-up leaves the window alone).
    static void ApplyDisplay(engine::Engine& eng, bool window);
    static void ApplyStick(engine::Engine& eng);
    static void ApplyAll(engine::Engine& eng);  // start-up: all but the window

    // The UI scale in use, 0..1 of the phone's proportions: the setting, or from the window.
    static float UiScale(int screenWidth, int screenHeight);
    // Whether the fps label shows: as set, and always in a benchmark run (--bench).
    static bool FpsLabelShown(engine::Engine& eng);
    // Whether the touch controls show: with --touch, as set, or once a real finger was seen.
    static bool TouchControlsShown(engine::Engine& eng);
};
