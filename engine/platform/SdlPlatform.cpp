/*
 * Runs the game's window, OpenGL 3.3 core context, gamepad and accelerometer through SDL. The
 * constructor opens them, and stops early with an error text if SDL, the window or the context
 * fails. beginFrame() then turns the waiting SDL events into input and engine calls and plays
 * rumble, and endFrame() shows the finished picture. One pad is held at a time in m_pad, which the
 * start-up, hot-plug and rumble code share. SDL objects are kept as untyped pointers and cast back
 * at each use.
 */
#include "engine/platform/SdlPlatform.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

namespace engine {
namespace {

// Works from scancodes, so a key is known by its place on the keyboard, not by the letter its
// layout prints. The range cases need Key's letters, digits, F keys and keypad digits declared in
// the same unbroken order as SDL's: SDL_SCANCODE_C is 2 past A and becomes Key::A + 2.
Key toKey(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    // SDL places 0 after 9, so zero is outside this run and has its own case in the switch; the
    // keypad does the same.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_KP_0: return Key::Keypad0;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Apostrophe;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        case SDL_SCANCODE_GRAVE: return Key::Grave;
        case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
        case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
        // Android's back button arrives as this scancode.
        case SDL_SCANCODE_AC_BACK: return Key::AppBack;
        default: return Key::Unknown;
    }
}

// SDL has six standard axes, so the default is the right trigger.
PadAxis toPadAxis(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::TriggerLeft;
        default: return PadAxis::TriggerRight;
    }
}

// Returns false and leaves out untouched for a button the game has no name for, so the caller must
// test the result before reading it.
bool toPadButton(Uint8 b, PadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = PadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = PadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
        default: return false;
    }
}

}  // namespace

// Does not throw: each early return leaves m_error set and never reaches the line that sets m_ok.
// What was opened up to then is already in the members, so the destructor can close it.
SdlPlatform::SdlPlatform(Engine& engine, const WindowDef& def) {
    // SIGINT and SIGTERM are the engine's (StopSignal): SDL would turn them into a quit with code 0.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        m_error = SDL_GetError();
        return;
    }
    // These must be set before the window is made, because SDL picks the window's pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, the drawable can have more pixels than the window has points, so the
    // two sizes are asked for separately throughout.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Desktop fullscreen keeps the display's current mode and does not switch its resolution.
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                                     def.height, flags);
    if (!w) {
        m_error = SDL_GetError();
        return;
    }
    // Stored before the context is tried, so a failure there still gets the window destroyed.
    m_window = w;
    m_fullscreen = def.fullscreen;
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl) {
        m_error = SDL_GetError();
        return;
    }
    m_gl = gl;
    // Acts on the current context, which SDL_GL_CreateContext has just made this one.
    SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);
    m_vsync = def.vsync;
    int dw = def.width, dh = def.height;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    float ddpi = 0.0f;
    // If SDL cannot tell the DPI, the engine's present value is used.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w), &ddpi, nullptr, nullptr) != 0) ddpi = engine.screen().dpi;
    // A DPI the engine already has wins over the measured one: with 160 set and 96 measured, 160
    // stays. The size is in drawable pixels, not the asked window size.
    engine.setScreen(dw, dh, engine.screen().dpi > 0.0f ? engine.screen().dpi : ddpi);
    // SDL's built-in mappings cover the common pads; a file of the player's adds the rest.
    if (!def.controllerMappings.empty() && std::filesystem::exists(def.controllerMappings)) {
        // Has to run before openFirstGamepad(), because a joystick counts as a game controller
        // only if a mapping for it is known. The result is the number of mappings added, or -1 on
        // failure, which is logged and does not stop the start.
        const int added = SDL_GameControllerAddMappingsFromFile(def.controllerMappings.c_str());
        if (added < 0)
            logf(LogLevel::Warning, "gamepad mappings: {} unreadable ({}); the built-in ones serve", def.controllerMappings,
                 SDL_GetError());
        else
            logf(LogLevel::Info, "gamepad mappings: {} from {}", added, def.controllerMappings);
    }
    openFirstGamepad();
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        // Only the first accelerometer is opened; its readings then come in as SDL_SENSORUPDATE
        // events.
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            m_sensor = SDL_SensorOpen(i);
            break;
        }
    }
    engine.input().setGamepadConnected(m_pad != nullptr);
    // Set last, so it is true only with a window and context in place. A missing pad, sensor or
    // mapping file does not prevent it.
    m_ok = true;
}

// Closes things in reverse order of need: devices before their subsystems, the context before its
// window. The null checks matter after a constructor that stopped early.
SdlPlatform::~SdlPlatform() {
    if (m_sensor) SDL_SensorClose(static_cast<SDL_Sensor*>(m_sensor));
    if (m_pad) SDL_GameControllerClose(static_cast<SDL_GameController*>(m_pad));
    if (m_gl) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_gl));
    if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Takes a device index, not an instance id. m_pad is null if the open fails, so callers look at it
// afterwards.
void SdlPlatform::openGamepad(int index) {
    m_pad = SDL_GameControllerOpen(index);
    if (m_pad) logf(LogLevel::Info, "gamepad: {}", SDL_GameControllerName(static_cast<SDL_GameController*>(m_pad)));
}

void SdlPlatform::openFirstGamepad() {
    // Stops at the first pad that opens. Joysticks without a mapping are passed over, and a pad
    // that fails to open leaves m_pad null, so the next is tried.
    for (int i = 0; i < SDL_NumJoysticks() && !m_pad; ++i) {
        if (SDL_IsGameController(i)) openGamepad(i);
    }
}

void SdlPlatform::swapWindow() {
    if (m_window) SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
}

void SdlPlatform::setFullscreen(bool on) {
    if (!m_window || on == m_fullscreen) return;
    // The engine is not told here; the size change comes back as a window event and pumpEvents()
    // passes it on.
    SDL_SetWindowFullscreen(static_cast<SDL_Window*>(m_window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    m_fullscreen = on;
}

void SdlPlatform::setVsync(bool on) {
    // The swap interval belongs to a context, so without one there is nothing to set.
    if (!m_gl || on == m_vsync) return;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) logf(LogLevel::Info, "window: vsync {} refused ({})", on, SDL_GetError());
    m_vsync = on;
}

void SdlPlatform::setWindowSize(int w, int h) {
    // A fullscreen window keeps the desktop's size, so a request made then is dropped, not
    // remembered.
    if (!m_window || m_fullscreen || w <= 0 || h <= 0) return;
    auto* win = static_cast<SDL_Window*>(m_window);
    SDL_Rect usable{};
    // Usable bounds leave out the taskbar and the like. Asking for 2560x1440 where 1920x1040 is
    // usable gives 1920x1040; if SDL cannot say, the request goes through unclamped.
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(win), &usable) == 0 && usable.w > 0 && usable.h > 0) {
        w = std::min(w, usable.w);
        h = std::min(h, usable.h);
    }
    int cw = 0, ch = 0;
    SDL_GetWindowSize(win, &cw, &ch);
    // Also leaves the window where the player put it, since a call that changes nothing would
    // otherwise centre it again.
    if (cw == w && ch == h) return;
    SDL_SetWindowSize(win, w, h);
    SDL_SetWindowPosition(win, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlPlatform::drawableSize(int& w, int& h) const {
    // Both stay 0 when there is no window, so callers that divide by them must check.
    w = h = 0;
    if (m_window) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
}

void SdlPlatform::beginFrame(Engine& engine) {
    // SDL is called only when the engine's wish differs from the last one applied, not every
    // frame.
    if (engine.screenSleepAllowed() != m_screenSleep) {
        m_screenSleep = engine.screenSleepAllowed();
        if (m_screenSleep)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    // Events come before rumble, so a pad plugged in or pulled out this frame is already reflected
    // in m_pad.
    pumpEvents(engine);
    float strength = 0.0f, seconds = 0.0f;
    // takeRumble() stands first in the test so that it runs every frame, even with no pad to play
    // the result on.
    if (engine.input().takeRumble(strength, seconds) && m_pad) {
        auto* pad = static_cast<SDL_GameController*>(m_pad);
        if (SDL_GameControllerHasRumble(pad)) {
            // Clamped before the cast, since a value beyond 65535 would not fit 16 bits. A
            // strength of 0.5 gives 32767, sent to both motors.
            const auto motor = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
            // SDL counts in milliseconds: 0.25 s becomes 250, and a negative time becomes 0.
            SDL_GameControllerRumble(pad, motor, motor, static_cast<Uint32>(std::max(0.0f, seconds) * 1000.0f));
        }
    }
}

// After every module's GUI pass (the renderer copies the frame into the back buffer there).
void SdlPlatform::endFrame(Engine&) { swapWindow(); }

// Empties SDL's queue in the order the events came. The window and drawable sizes are read once
// before the loop and serve all pointer events in it.
void SdlPlatform::pumpEvents(Engine& engine) {
    Input& in = engine.input();
    int winW = 1, winH = 1, dw = 1, dh = 1;
    if (m_window) {
        SDL_GetWindowSize(static_cast<SDL_Window*>(m_window), &winW, &winH);
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &dw, &dh);
    }
    // Mouse coordinates come in window points; the game works in drawable pixels.
    float sx = winW > 0 ? static_cast<float>(dw) / winW : 1.0f;
    // A window 800 points wide with 1600 drawable pixels has a scale of 2, so a mouse at x 100 is
    // reported at 200.
    float sy = winH > 0 ? static_cast<float>(dh) / winH : 1.0f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: engine.quit(0); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped, so a held key gives one press and one release.
                if (e.key.repeat) break;
                Key k = toKey(e.key.keysym.scancode);
                // F11 is handled here and still goes on to the game as a key event.
                if (k == Key::F11 && e.type == SDL_KEYDOWN) setFullscreen(!m_fullscreen);
                in.keyEvent(k, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // real touches arrive as finger events
                in.mouseMove(e.motion.x * sx, e.motion.y * sy);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL also makes mouse clicks out of touches; taking both would count each tap
                // twice.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // Left is 0 and right is 1; the middle button and any side buttons all count as 2.
                int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                                                     : 2;
                // The position is updated before the button, so the click lands where it happened
                // even if no motion event came first.
                in.mouseMove(e.button.x * sx, e.button.y * sy);
                in.mouseButtonEvent(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL: in.mouseWheelEvent(static_cast<float>(e.wheel.y)); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger ids are 64-bit and arbitrary; keep the low bits, they are unique per touch.
                int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
                // SDL gives touch positions as 0 to 1 of the window, so they scale by the drawable
                // size directly: 0.5 of 1600 is 800.
                float x = e.tfinger.x * dw, y = e.tfinger.y * dh;
                if (e.type == SDL_FINGERDOWN)
                    in.touchDown(id, x, y);
                else if (e.type == SDL_FINGERMOTION)
                    in.touchMove(id, x, y);
                else
                    in.touchUp(id, x, y);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // SDL also reports pads that were present at start-up; with one already held,
                // these and any further pads are ignored.
                if (!m_pad) {
                    // For an added device, which is a device index, as openGamepad() expects; for
                    // a removed one it is an instance id.
                    openGamepad(e.cdevice.which);
                    in.setGamepadConnected(m_pad != nullptr);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // Compares instance ids, so unplugging a pad that is not in use changes nothing.
                if (m_pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(m_pad))) == e.cdevice.which) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(m_pad));
                    // Must be cleared before openFirstGamepad(), whose loop runs only while m_pad
                    // is null.
                    m_pad = nullptr;
                    // Another pad still plugged in takes over; with none left the game hears a disconnect.
                    openFirstGamepad();
                    in.setGamepadConnected(m_pad != nullptr);
                }
                break;
            case SDL_CONTROLLERAXISMOTION: {
                PadAxis a = toPadAxis(e.caxis.axis);
                // Full deflection, 32767, becomes 1.0 and a centred stick 0.
                float v = e.caxis.value / 32767.0f;
                if (a == PadAxis::LeftY || a == PadAxis::RightY) v = -v;  // up is positive
                in.padAxisEvent(a, v);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                PadButton b;
                // b is read only when toPadButton() has filled it; other buttons are dropped.
                if (toPadButton(e.cbutton.button, b)) in.padButtonEvent(b, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_SENSORUPDATE: {
                // m/s^2 to g; the sign follows the device frame of Input::acceleration.
                const float g = SDL_STANDARD_GRAVITY;
                // A device at rest measures the push against gravity, about +9.81 on the axis
                // pointing up, which becomes -1 here, so the vector points down.
                in.setAcceleration({-e.sensor.data[0] / g, -e.sensor.data[1] / g, -e.sensor.data[2] / g}, true);
                break;
            }
            case SDL_APP_WILLENTERBACKGROUND: engine.applicationPause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: engine.applicationPause(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: engine.applicationFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: engine.applicationFocus(false); break;
                    // Minimizing pauses and restoring resumes, through the same call as the mobile
                    // background events; losing focus alone is reported separately.
                    case SDL_WINDOWEVENT_MINIMIZED: engine.applicationPause(true); break;
                    case SDL_WINDOWEVENT_RESTORED: engine.applicationPause(false); break;
                    // SDL sends this for the player's resizing and for size changes made by the
                    // program, so setWindowSize() and setFullscreen() reach the engine here too.
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int w = 0, h = 0;
                        // Asked afresh because the event carries window points and the size read
                        // before the loop may be out of date.
                        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
                        engine.setScreen(w, h, engine.screen().dpi);
                        break;
                    }
                    default: break;
                }
                break;
            default: break;
        }
    }
}

}  // namespace engine
