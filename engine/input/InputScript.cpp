/*
 * Turns a text script into a time-sorted list of events and replays it into Input. parse cuts the
 * text into lines and words, reads the time and leaves the rest to parseCommand, which fills the
 * event or returns an error text; the first bad line ends the parse. apply then walks the list
 * with a cursor that only moves forward, calls the Input method for each due event and hands app
 * events back to the caller. It belongs between Input::beginFrame, which would clear the edges it
 * raises, and Input::endFeeding, which needs the held keys.
 */
#include "engine/input/InputScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// The words are views into the caller's text and are valid only as long as it is. Runs of blanks
// give no empty words, so a blank line gives an empty list.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool toDouble(std::string_view s, double& out) {
    // from_chars for double is in GCC 12's library.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word must be used up, so "1.5s" is refused; from_chars also accepts "inf" and
    // "nan", which the last test turns away.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool toInt(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

struct Named {
    std::string_view name;
    int value;
};
// The numbers here and in kPadButtons are positions in the PadAxis and PadButton enums, and apply
// casts them straight back. Reordering an enum means changing its table too.
constexpr Named kPadAxes[] = {{"leftx", 0}, {"lefty", 1}, {"rightx", 2}, {"righty", 3}, {"lt", 4}, {"rt", 5}};
constexpr Named kPadButtons[] = {{"a", 0}, {"b", 1}, {"x", 2}, {"y", 3}, {"back", 4}, {"start", 5}, {"lb", 6}, {"rb", 7}, {"ls", 8}, {"rs", 9}, {"up", 10}, {"down", 11}, {"left", 12}, {"right", 13}};
template <size_t N>
bool lookup(const Named (&table)[N], std::string_view s, int& out) {
    for (const Named& n : table) {
        if (n.name == s) {
            out = n.value;
            return true;
        }
    }
    return false;
}

bool upDown(std::string_view s, bool& down) {
    if (s == "down") {
        down = true;
        return true;
    }
    if (s == "up") {
        down = false;
        return true;
    }
    return false;
}

// Fills e from the words after the time; returns an error text or empty.
std::string parseCommand(const std::vector<std::string_view>& w, InputEvent& e) {
    using T = InputEvent::Type;
    // Needs at least two words; parse checks this before calling.
    std::string_view cmd = w[1];
    size_t n = w.size();
    auto num = [&](size_t i, double& v) { return i < n && toDouble(w[i], v); };
    if (cmd == "key" || cmd == "tap") {
        if (n < 3) return "expected a key name";
        auto k = keyFromName(w[2]);
        if (!k) return fmt::format("unknown key '{}'", w[2]);
        e.key = *k;
        if (cmd == "tap") {
            if (n != 3) return "tap takes only a key name";
            e.type = T::Tap;
            return {};
        }
        // The count is tested first so that w[3] is read only when it exists; the other commands
        // rely on the same short-circuit order.
        if (n != 4 || !upDown(w[3], e.down)) return "expected 'down' or 'up' after the key";
        e.type = T::Key;
        return {};
    }
    if (cmd == "mouse") {
        if (n >= 2 && n >= 3 && w[2] == "move") {
            double x, y;
            if (n != 5 || !num(3, x) || !num(4, y)) return "mouse move takes X Y";
            e.type = T::MouseMove;
            // Kept as written, measured from the top left; Input flips y when the event is
            // applied, using the screen size of that moment.
            e.value = {static_cast<float>(x), static_cast<float>(y), 0.0f};
            return {};
        }
        if (n < 3 || !upDown(w[2], e.down)) return "expected mouse move|down|up";
        e.type = T::MouseButton;
        e.id = 0;
        if (n == 4) {
            if (w[3] == "left")
                e.id = 0;
            else if (w[3] == "right")
                e.id = 1;
            else if (w[3] == "middle")
                e.id = 2;
            else
                return fmt::format("unknown mouse button '{}'", w[3]);
        } else if (n != 3) {
            return "too many words for mouse down|up";
        }
        return {};
    }
    if (cmd == "touch") {
        // Four words is the shortest valid form (cancel with an ID), so the ID can be read before
        // the action is known.
        if (n < 4) return "expected touch down|move|up ID X Y or touch cancel ID";
        int id;
        if (!toInt(w[3], id) || id < 0) return fmt::format("bad finger id '{}'", w[3]);
        e.id = id;
        if (w[2] == "cancel") {
            if (n != 4) return "touch cancel takes only an ID";
            e.type = T::TouchCancel;
            return {};
        }
        double x, y;
        if (n != 6 || !num(4, x) || !num(5, y)) return "touch down|move|up takes ID X Y";
        e.value = {static_cast<float>(x), static_cast<float>(y), 0.0f};
        if (w[2] == "down")
            e.type = T::TouchDown;
        else if (w[2] == "move")
            e.type = T::TouchMove;
        else if (w[2] == "up")
            e.type = T::TouchUp;
        else
            return fmt::format("unknown touch action '{}'", w[2]);
        return {};
    }
    if (cmd == "tilt") {
        double x, y, z;
        if (n != 5 || !num(2, x) || !num(3, y) || !num(4, z)) return "tilt takes X Y Z";
        e.type = T::Tilt;
        e.value = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        return {};
    }
    if (cmd == "pad") {
        if (n < 3) return "expected pad connect|disconnect|axis|button";
        if (w[2] == "connect" || w[2] == "disconnect") {
            if (n != 3) return "too many words";
            e.type = T::PadConnect;
            // For this event the down flag carries the connection state.
            e.down = w[2] == "connect";
            return {};
        }
        if (w[2] == "axis") {
            double v;
            if (n != 5 || !lookup(kPadAxes, w[3], e.id) || !num(4, v)) return "pad axis takes a name and a value";
            // Triggers pass the same check as sticks; Input later clamps a negative trigger value
            // to 0.
            if (v < -1.0 || v > 1.0) return "pad axis value must be in -1..1";
            e.type = T::PadAxis;
            e.value.x = static_cast<float>(v);
            return {};
        }
        if (w[2] == "button") {
            if (n != 5 || !lookup(kPadButtons, w[3], e.id) || !upDown(w[4], e.down))
                return "pad button takes a name and down|up";
            e.type = T::PadButton;
            return {};
        }
        return fmt::format("unknown pad action '{}'", w[2]);
    }
    if (cmd == "app") {
        if (n != 3) return "expected app pause|resume|focus|blur";
        if (w[2] == "pause")
            e.type = T::AppPause;
        else if (w[2] == "resume")
            e.type = T::AppResume;
        else if (w[2] == "focus")
            e.type = T::AppFocus;
        else if (w[2] == "blur")
            e.type = T::AppBlur;
        else
            return fmt::format("unknown app event '{}'", w[2]);
        return {};
    }
    if (cmd == "quit") {
        if (n != 2) return "quit takes nothing";
        e.type = T::Quit;
        return {};
    }
    return fmt::format("unknown command '{}'", cmd);
}

}  // namespace

Result<InputScript> InputScript::parse(std::string_view text) {
    InputScript script;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack a newline; it then runs to the end of the text, and the loop
        // stops after handling it.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The comment is cut first: a '\r' after it goes with it, and on a line without one the
        // '\r' is still last for the next step to remove. A '#' cuts the line even in the middle
        // of a word.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto words = split(line);
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        InputEvent e;
        e.line = lineNo;
        if (!toDouble(words[0], e.time) || e.time < 0.0) {
            return Error{2, fmt::format("line {}: '{}' is not a time in seconds", lineNo, words[0])};
        }
        if (words.size() < 2) return Error{2, fmt::format("line {}: a time with no command", lineNo)};
        if (std::string err = parseCommand(words, e); !err.empty()) {
            return Error{2, fmt::format("line {}: {}", lineNo, err)};
        }
        script.m_events.push_back(e);
        if (end == text.size()) break;
    }
    // Lines may be out of time order in the script. Stability keeps events with equal times in the
    // order written, so a down and an up at the same second are not swapped.
    std::stable_sort(script.m_events.begin(), script.m_events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return script;
}

Result<InputScript> InputScript::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{2, fmt::format("cannot read input script '{}'", path)};
    std::stringstream ss;
    ss << in.rdbuf();
    // The temporary string may die after this call because the events hold no views into it and
    // error texts are formatted copies.
    auto r = parse(ss.str());
    if (!r) return Error{2, fmt::format("{}: {}", path, r.error().message)};
    return r;
}

std::vector<InputEvent> InputScript::apply(Input& input, double unscaledTime) {
    using T = InputEvent::Type;
    std::vector<InputEvent> appEvents;
    // Taps from the previous call are released before new events are applied, so a tapped key is
    // held across one frame. If the same key is tapped again now, it gets a release and a fresh
    // press.
    for (Key k : m_pendingTapUps) input.keyEvent(k, false);
    m_pendingTapUps.clear();
    // The small margin absorbs rounding in summed frame times: adding 0.1 ten times gives
    // 0.9999999999999999, which must still fire an event set at 1.0. After a long frame all
    // overdue events are applied in this one call, in order.
    while (m_next < m_events.size() && m_events[m_next].time <= unscaledTime + 1e-9) {
        const InputEvent& e = m_events[m_next++];
        switch (e.type) {
            case T::Key: input.keyEvent(e.key, e.down); break;
            case T::Tap:
                input.keyEvent(e.key, true);
                // The release waits for the next call, and finished() stays false until then, so a
                // script ending in a tap still lets go of the key.
                m_pendingTapUps.push_back(e.key);
                break;
            case T::MouseMove: input.mouseMove(e.value.x, e.value.y); break;
            case T::MouseButton: input.mouseButtonEvent(e.id, e.down); break;
            case T::TouchDown: input.touchDown(e.id, e.value.x, e.value.y); break;
            case T::TouchMove: input.touchMove(e.id, e.value.x, e.value.y); break;
            case T::TouchUp: input.touchUp(e.id, e.value.x, e.value.y); break;
            case T::TouchCancel: input.touchCancel(e.id); break;
            // Passed as a real sensor reading, so from the first tilt on hasAccelerometer() is
            // true and the tilt keys no longer drive the acceleration.
            case T::Tilt: input.setAcceleration(e.value, true); break;
            case T::PadConnect: input.setGamepadConnected(e.down); break;
            case T::PadAxis: input.padAxisEvent(static_cast<PadAxis>(e.id), e.value.x); break;
            case T::PadButton: input.padButtonEvent(static_cast<PadButton>(e.id), e.down); break;
            case T::AppPause:
            case T::AppResume:
            case T::AppFocus:
            case T::AppBlur:
            // These do not touch Input; they are returned in time order, and nothing happens
            // unless the caller acts on them.
            case T::Quit: appEvents.push_back(e); break;
        }
    }
    return appEvents;
}

}  // namespace engine
