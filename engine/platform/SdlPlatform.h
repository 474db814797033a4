// The desktop platform on SDL2: the window and its GL context, the event pump that feeds Input,
// gamepads and sensors, window focus and app background events, and quit. Windowed runs only
// (headless runs have no platform module). An EngineModule owned by Engine.
#pragma once

#include "engine/app/EngineModule.h"

#include <memory>
#include <string>

namespace engine {

class Engine;

class SdlPlatform : public EngineModule {
public:
    struct WindowDef {
        std::string title = "Vantorra";
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool vsync = true;
        std::string controllerMappings;  // a gamepad mappings file in SDL's text format; missing: none
    };

    // Opens the window with a GL 3.3 core context; check ok() afterwards.
    SdlPlatform(Engine& engine, const WindowDef& window);
    ~SdlPlatform() override;

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    // Windowed only; null when headless.
    void* window() const { return m_window; }
    void* glContext() const { return m_gl; }
    void swapWindow();
    void setFullscreen(bool on);
    bool fullscreen() const { return m_fullscreen; }
    // Swap with the display's refresh (on) or as fast as frames come (off).
    void setVsync(bool on);
    bool vsync() const { return m_vsync; }
    // The window's size in points when not fullscreen; clamped to the desktop it is on.
    void setWindowSize(int width, int height);
    // Drawable size in pixels (differs from the window size on high-DPI screens).
    void drawableSize(int& w, int& h) const;

    void beginFrame(Engine& engine) override;
    void endFrame(Engine& engine) override;

private:
    void pumpEvents(Engine& engine);
    void openGamepad(int index);
    void openFirstGamepad();

    bool m_ok = false;
    bool m_fullscreen = false;
    bool m_vsync = true;
    bool m_screenSleep = true;  // as last applied
    std::string m_error;
    void* m_window = nullptr;  // SDL_Window*
    void* m_gl = nullptr;      // SDL_GLContext
    void* m_pad = nullptr;     // SDL_GameController*
    void* m_sensor = nullptr;  // SDL_Sensor*
};

}  // namespace engine
