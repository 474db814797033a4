// The options screen: keys and pad buttons, steering, chase camera, window and frame rate, sound.
// Every change is stored and saved at once and applied live (mixer, clock, window, the car's
// controls; the camera reads PlayerOptions each step). Opened from the menu and the pause dialog,
// which own one and hand it the hooks for the settings their own screens also show.
#pragma once

#include "engine/input/Key.h"
#include "engine/ui/Rect.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
namespace ui {
class Gui;
}
}  // namespace engine

class OptionsScreen {
public:
    // The settings other screens show too; empty ones are written here (Config and the store).
    struct Hooks {
        std::function<void(int quality)> setQuality;  // -1, 0, 1
        std::function<void(int padMode)> setPadMode;  // 0 tilt, 1 buttons, 2 wheel
        std::function<void(bool leftHand)> setLeftHand;
        std::function<void(bool on)> setSound;
        std::function<void(bool on)> setMusic;
    };
    Hooks hooks;

    enum Page { kKeys,
                kControls,
                kCamera,
                kDisplay,
                kSound,
                kPages };

    bool isOpen() const { return m_open; }
    int page() const { return m_page; }
    void Open(engine::Engine& eng);
    void Close() { m_open = false; }
    // Escape or the pad's B: ends a key capture first, then closes.
    void Back();
    bool Capturing() const { return m_capture >= 0; }

    // Draws the screen at this depth while it is open (the caller has begun the virtual space).
    void Draw(engine::ui::Gui& gui, engine::Engine& eng, int depth);

    // Every text the screen shows (baked before it first opens).
    static std::vector<std::string> Texts();
    // A value row's text, as shown (tests read the screen through these).
    static std::string ValueText(int page, int row);

private:
    void drawKeys(engine::ui::Gui& gui, engine::Engine& eng, const engine::ui::Rect& area);
    void drawRows(engine::ui::Gui& gui, engine::Engine& eng, const engine::ui::Rect& area);
    void capture(engine::Engine& eng);
    void change(engine::Engine& eng, int row, int step);
    void say(std::string text);

    bool m_open = false;
    int m_page = kKeys;
    int m_capture = -1;  // action * 3 + column (0, 1 keys, 2 pad) being bound
    std::string m_message;
    double m_messageUntil = 0.0;
    double m_now = 0.0;
};
