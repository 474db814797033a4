// Timed input for tests and demos, read from a small text file. One event per line:
//     <seconds> <command> <args...>        # comment
// seconds count unscaled time from the start of the run. Commands (positions in pixels from the
// top left of the screen):
//     key <Name> down|up          tap <Name>                 (tap: down now, up a frame later)
//     mouse move X Y              mouse down|up [left|right|middle]
//     touch down|move|up ID X Y   touch cancel ID
//     tilt X Y Z                  (accelerometer, g)
//     pad connect|disconnect      pad axis leftx|lefty|rightx|righty|lt|rt V
//     pad button a|b|x|y|back|start|lb|rb|ls|rs|up|down|left|right down|up
//     app pause|resume|focus|blur quit
// A bad line is an error naming its line number.
#pragma once

#include "engine/base/Result.h"
#include "engine/input/Input.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct InputEvent {
    enum class Type {
        Key,
        Tap,
        MouseMove,
        MouseButton,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Tilt,
        PadConnect,
        PadAxis,
        PadButton,
        AppPause,
        AppResume,
        AppFocus,
        AppBlur,
        Quit
    };
    double time = 0.0;
    int line = 0;
    Type type = Type::Key;
    Key key = Key::Unknown;
    bool down = false;
    int id = 0;  // finger, mouse button, pad axis or pad button
    glm::vec3 value{0.0f};
};

class InputScript {
public:
    static Result<InputScript> parse(std::string_view text);
    static Result<InputScript> load(const std::string& path);

    const std::vector<InputEvent>& events() const { return m_events; }
    // Applies every event due at or before unscaledTime that has not been applied; returns the app
    // events (pause, focus, quit) for the caller to act on.
    std::vector<InputEvent> apply(Input& input, double unscaledTime);
    bool finished() const { return m_next >= m_events.size() && m_pendingTapUps.empty(); }

private:
    std::vector<InputEvent> m_events;  // sorted by time, stable
    size_t m_next = 0;
    std::vector<Key> m_pendingTapUps;
};

}  // namespace engine
