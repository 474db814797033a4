/*
 * Draws the options card and edits the settings behind it. Each frame Draw reads the clock, feeds
 * a pending binding capture, then draws the page tabs and either the binding table or the value
 * rows. Clicking a binding cell sets m_capture, and the following frames wait in capture for a key
 * or pad control. Value rows show the text from ValueText and pass presses and sideways steps to
 * change, which uses a hook where the owner has set one and otherwise updates the setting itself.
 * Draw does nothing while the screen is closed.
 */
#include "game/ui/OptionsScreen.h"

#include "game/core/Config.h"
#include "game/core/InputBindings.h"
#include "game/core/PlayerOptions.h"
#include "game/core/SettingsKeys.h"
#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using engine::Key;
using engine::ui::Gui;
using R = engine::ui::Rect;

namespace {

constexpr const char* kPageNames[OptionsScreen::kPages] = {"按键", "操控", "镜头", "画面", "声音"};
// Rows drawn per page; the first page has none because drawKeys lays it out. The count, the
// label's position, and the row cases in ValueText and change must agree, so adding or moving a
// row means editing all four.
constexpr int kRowCount[OptionsScreen::kPages] = {0, 6, 5, 7, 5};
constexpr const char* kRowLabels[OptionsScreen::kPages][7] = {
    {},
    {"方向控制", "左手模式", "摇杆灵敏度", "摇杆死区", "鼠标转向", "触控按键"},
    {"镜头距离", "镜头高度", "视野", "视角回弹", "最佳成绩幽灵车"},
    {"全屏", "窗口大小", "垂直同步", "帧率上限", "画质", "显示帧率", "界面缩放"},
    {"声音", "音乐", "主音量", "音乐音量", "音效音量"},
};
constexpr const char* kPadModes[] = {"陀螺仪", "按钮", "方向盘"};
constexpr const char* kTouchModes[] = {"触摸时显示", "总是显示", "隐藏"};
// Indexed by Config.Quality + 1, since the setting runs from -1 to 1.
constexpr const char* kQualities[] = {"低", "正常", "高"};

const char* onOff(bool on) { return on ? "开" : "关"; }

std::string percent(int v) { return fmt::format("{}%", v); }

// A value missing from the list counts as entry 0, so the next step starts from there instead of
// failing.
template <class T, size_t N>
int indexOf(const T (&list)[N], const T& v) {
    for (size_t i = 0; i < N; ++i) {
        if (list[i] == v) return static_cast<int>(i);
    }
    return 0;
}

// Adding n before the second modulo handles negative steps: from 0 of 3, a step of -1 wraps to 2.
// Without wrap it stays at 0.
int stepIndex(int i, int n, int step, bool wrap) {
    const int next = i + step;
    if (wrap) return ((next % n) + n) % n;
    return std::clamp(next, 0, n - 1);
}

// Snaps to whole multiples of the increment, so a stored 0.6 stepped up by 0.25 becomes 0.75, not
// 0.85. Wrapping goes only from the top to the bottom; the small tolerance keeps float error at
// the upper limit from wrapping too early.
float stepValue(float v, float lo, float hi, float by, int step, bool wrap) {
    float next = std::round((v + by * static_cast<float>(step)) / by) * by;
    if (wrap && next > hi + 1e-4f) return lo;
    return std::clamp(next, lo, hi);
}

// The options have to be put into the store before it is saved, or the file would miss the latest
// change.
void saveStore(engine::Engine& eng) {
    PlayerOptions::Store(eng.store());
    eng.store().save();
}

}  // namespace

// Gathers the strings that Open registers with the Gui, including the action labels. The conflict
// message is listed as two pieces because an action's label goes between them. New wording on this
// screen belongs here too.
std::vector<std::string> OptionsScreen::Texts() {
    std::vector<std::string> t = {"选项", "返回", "恢复默认", "动作", "按键", "手柄", "按下新按键... (Esc 取消, Backspace 清除)",
                                  "按下手柄按键... (Back 取消)", "已被「", "」使用", "这个键由游戏保留", "已恢复默认按键",
                                  "转向在左", "转向在右", "无限制", "自动", "米", "度", "开", "关"};
    for (const char* p : kPageNames) t.emplace_back(p);
    for (const auto& page : kRowLabels)
        for (const char* l : page)
            if (l) t.emplace_back(l);
    for (const char* s : kPadModes) t.emplace_back(s);
    for (const char* s : kTouchModes) t.emplace_back(s);
    for (const char* s : kQualities) t.emplace_back(s);
    for (int a = 0; a < InputBindings::kActions; ++a) t.emplace_back(InputBindings::Label(static_cast<InputAction>(a)));
    return t;
}

// Drops any capture and message left from the last visit but keeps m_page, so the screen reopens
// on the page last shown. An m_capture of -1 means no cell is waiting.
void OptionsScreen::Open(engine::Engine& eng) {
    m_open = true;
    m_capture = -1;
    m_message.clear();
    if (auto* gui = eng.module<Gui>()) {
        for (const std::string& t : Texts()) gui->registerText(t);
    }
}

// Steps back one level at a time: the first call during a capture only cancels it, and the next
// one closes the screen.
void OptionsScreen::Back() {
    if (m_capture >= 0) {
        m_capture = -1;
        return;
    }
    m_open = false;
}

// Relies on m_now, which Draw refreshes before anything here can report. The message lasts three
// seconds of unscaled time, so slowing or pausing game time does not hold it on screen.
void OptionsScreen::say(std::string text) {
    m_message = std::move(text);
    m_messageUntil = m_now + 3.0;
}

// Formats the current value of a row; a page or row without a case gives an empty string. The
// clamps keep an out-of-range setting from indexing past the name tables.
std::string OptionsScreen::ValueText(int page, int row) {
    using P = PlayerOptions;
    switch (page) {
        case kControls:
            switch (row) {
                case 0: return kPadModes[std::clamp(Config.PadMode, 0, 2)];
                case 1: return Config.leftHand ? "转向在左" : "转向在右";
                case 2: return fmt::format("{:.2f}", P::stickSensitivity);
                // Rounded rather than cut off, so a product just under a whole number does not
                // show one percent too low.
                case 3: return percent(static_cast<int>(std::lround(P::stickDeadzone * 100.0f)));
                case 4: return onOff(P::mouseSteer);
                case 5: return kTouchModes[std::clamp(P::touchControls, 0, 2)];
            }
            break;
        case kCamera:
            switch (row) {
                case 0: return fmt::format("{:.1f} 米", P::camDistance);
                case 1: return fmt::format("{:.1f} 米", P::camHeight);
                case 2: return fmt::format("{:.0f} 度", P::camFov);
                case 3: return onOff(P::camSpringBack);
                case 4: return onOff(P::ghost);
            }
            break;
        case kDisplay:
            switch (row) {
                case 0: return onOff(P::fullscreen);
                case 1: return fmt::format("{} x {}", P::windowWidth, P::windowHeight);
                case 2: return onOff(P::vsync);
                case 3: return P::fpsCap == 0 ? std::string("无限制") : fmt::format("{} fps", P::fpsCap);
                case 4: return kQualities[std::clamp(Config.Quality + 1, 0, 2)];
                case 5: return onOff(P::fpsCounter);
                case 6: return P::uiScale == 0 ? std::string("自动") : percent(P::uiScale);
            }
            break;
        case kSound:
            switch (row) {
                case 0: return onOff(Config.muteAll);
                case 1: return onOff(!Config.muteMusic);
                case 2: return percent(P::volumeMaster);
                case 3: return percent(P::volumeMusic);
                case 4: return percent(P::volumeEffects);
            }
            break;
        default: break;
    }
    return {};
}

// Takes step 0 for a press, -1 for left and 1 for right; on/off rows flip whatever the step. Where
// a hook exists, it receives the new value and this function neither writes the setting nor saves
// it.
void OptionsScreen::change(engine::Engine& eng, int row, int step) {
    using P = PlayerOptions;
    // A press (step 0) moves forward and wraps; left and right stop at the ends of a range.
    const bool wrap = step == 0;
    const int s = step == 0 ? 1 : step;
    engine::SettingsStore& store = eng.store();
    switch (m_page) {
        case kControls:
            if (row == 0) {
                // Passing true makes the choice cycle both ways, unlike the numeric ranges: left
                // from mode 0 gives mode 2.
                const int mode = stepIndex(std::clamp(Config.PadMode, 0, 2), 3, s, true);
                if (hooks.setPadMode) {
                    hooks.setPadMode(mode);
                } else {
                    Config.PadMode = mode;
                    SettingsKeys::pad.write(store, mode);
                    store.save();
                }
            } else if (row == 1) {
                const bool left = !Config.leftHand;
                if (hooks.setLeftHand) {
                    hooks.setLeftHand(left);
                } else {
                    Config.leftHand = left;
                    SettingsKeys::lefthand.write(store, left ? 1 : 0);
                    store.save();
                }
            } else {
                if (row == 2) P::stickSensitivity = stepValue(P::stickSensitivity, 0.5f, 2.0f, 0.25f, s, wrap);
                if (row == 3) P::stickDeadzone = stepValue(P::stickDeadzone, 0.0f, 0.5f, 0.05f, s, wrap);
                if (row == 4) P::mouseSteer = !P::mouseSteer;
                if (row == 5) P::touchControls = stepIndex(P::touchControls, 3, s, true);
                P::ApplyStick(eng);
                saveStore(eng);
            }
            return;
        case kCamera:
            if (row == 0) P::camDistance = stepValue(P::camDistance, 5.0f, 16.0f, 0.5f, s, wrap);
            if (row == 1) P::camHeight = stepValue(P::camHeight, 1.5f, 6.0f, 0.25f, s, wrap);
            if (row == 2) P::camFov = stepValue(P::camFov, 45.0f, 90.0f, 5.0f, s, wrap);
            if (row == 3) P::camSpringBack = !P::camSpringBack;
            if (row == 4) P::ghost = !P::ghost;
            saveStore(eng);
            return;
        case kDisplay:
            if (row == 4) {
                // Shifts -1..1 to 0..2 for stepping and back again. From 1, a press wraps to -1
                // while a step right stays at 1.
                const int q = stepIndex(std::clamp(Config.Quality + 1, 0, 2), 3, s, wrap) - 1;
                if (hooks.setQuality) {
                    hooks.setQuality(q);
                } else {
                    Config.Quality = q;
                    SettingsKeys::quality.write(store, q);
                    store.save();
                }
                return;
            }
            if (row == 0) P::fullscreen = !P::fullscreen;
            if (row == 1) {
                // A window size that is not in the list is treated as the first entry, so a step
                // forward picks the second.
                int i = 0;
                for (size_t k = 0; k < std::size(P::kWindowSizes); ++k) {
                    if (P::kWindowSizes[k].w == P::windowWidth && P::kWindowSizes[k].h == P::windowHeight) i = static_cast<int>(k);
                }
                i = stepIndex(i, static_cast<int>(std::size(P::kWindowSizes)), s, true);
                P::windowWidth = P::kWindowSizes[i].w;
                P::windowHeight = P::kWindowSizes[i].h;
            }
            if (row == 2) P::vsync = !P::vsync;
            if (row == 3) P::fpsCap = P::kFpsCaps[stepIndex(indexOf(P::kFpsCaps, P::fpsCap), static_cast<int>(std::size(P::kFpsCaps)), s, true)];
            if (row == 5) P::fpsCounter = !P::fpsCounter;
            if (row == 6) P::uiScale = P::kUiScales[stepIndex(indexOf(P::kUiScales, P::uiScale), static_cast<int>(std::size(P::kUiScales)), s, true)];
            // The flag is true only for the fullscreen and window size rows; the other display
            // rows pass false.
            P::ApplyDisplay(eng, row <= 1);
            saveStore(eng);
            return;
        case kSound:
            if (row == 0 || row == 1) {
                const bool on = row == 0 ? !Config.muteAll : Config.muteMusic;
                auto& hook = row == 0 ? hooks.setSound : hooks.setMusic;
                if (hook) {
                    hook(on);
                } else if (row == 0) {
                    Config.muteAll = on;
                    SettingsKeys::muteall.write(store, on ? 0 : 1);
                    store.save();
                } else {
                    Config.muteMusic = !on;
                    SettingsKeys::mutemusic.write(store, on ? 0 : 1);
                    store.save();
                }
                return;
            }
            {
                // A reference, so the assignment below writes straight into the chosen volume. A
                // press at 100 computes 110, passes the limit and wraps to 0; a step right stays
                // at 100.
                int& v = row == 2 ? P::volumeMaster : row == 3 ? P::volumeMusic
                                                               : P::volumeEffects;
                v = static_cast<int>(stepValue(static_cast<float>(v), 0.0f, 100.0f, 10.0f, s, wrap));
            }
            P::ApplySound(eng);
            saveStore(eng);
            return;
        default: return;
    }
}

// Decodes the waiting cell from action * 3 + column: 7 is action 2, column 1. Columns 0 and 1 take
// keys, column 2 a pad control. With no matching input it returns with the capture still pending,
// to try again next frame.
void OptionsScreen::capture(engine::Engine& eng) {
    const engine::Input& in = eng.input();
    const auto action = static_cast<InputAction>(m_capture / 3);
    const int column = m_capture % 3;
    // Tested before any binding and for all three columns, so Escape and the pad's Back cancel and
    // cannot be assigned here.
    if (in.keyDown(Key::Escape) || in.padButtonDown(engine::PadButton::Back)) {
        m_capture = -1;
        return;
    }
    InputBindings::Change change;
    bool done = false;
    if (column < 2) {
        // Both keys clear the cell, so neither can be bound from this screen. The pad column has
        // no such shortcut.
        if (in.keyDown(Key::Backspace) || in.keyDown(Key::Delete)) {
            change = InputBindings::SetKey(eng.store(), action, column, Key::Unknown);
            done = true;
        } else {
            // If several keys go down in one frame, the lowest-numbered one is taken.
            for (int k = 1; k < static_cast<int>(Key::Count) && !done; ++k) {
                if (!in.keyDown(static_cast<Key>(k))) continue;
                change = InputBindings::SetKey(eng.store(), action, column, static_cast<Key>(k));
                done = true;
            }
        }
    } else {
        for (int c = 1; c < PadControl::kCount && !done; ++c) {
            const PadControl pc = PadControl::FromIndex(c);
            // Triggers and buttons are polled through different calls, so the control's kind
            // decides which member of pc is read.
            const bool down = pc.kind == PadControl::Kind::Trigger ? in.padTriggerDown(pc.trigger) : in.padButtonDown(pc.button);
            if (!down) continue;
            change = InputBindings::SetPad(eng.store(), action, pc);
            done = true;
        }
    }
    if (!done) return;
    // Capture ends even when the binding is refused, so another try needs a new click on the cell.
    // Only the last branch below refreshes the axes and saves.
    m_capture = -1;
    if (change.outcome == InputBindings::Outcome::Conflict) {
        say("已被「" + std::string(InputBindings::Label(change.other)) + "」使用");
    } else if (change.outcome == InputBindings::Outcome::Reserved) {
        say("这个键由游戏保留");
    } else {
        InputBindings::ApplyAxes(eng.input());
        eng.store().save();
    }
}

void OptionsScreen::Draw(Gui& gui, engine::Engine& eng, int depth) {
    if (!m_open) return;
    // Set before capture runs, because say counts its message time from m_now.
    m_now = eng.time().unscaledTime();
    if (m_capture >= 0) capture(eng);
    ScreenPainter::Begin(gui, depth);
    ScreenPainter::Backdrop(gui, 0.7f);
    const R c = ScreenPainter::Card(gui, 780, 404, "选项");
    // Focus movement is off while a cell waits, so a key or pad direction pressed for binding does
    // not also move the focus.
    gui.navigable = m_capture < 0;

    // Page tabs and the way back on one line.
    const float tabW = 104.0f;
    for (int p = 0; p < kPages; ++p) {
        const R tab{c.x + 22 + p * (tabW + 8), c.y + 36, tabW, 38};
        if (p == m_page) gui.preferFocus();
        if (ScreenPainter::Button(gui, tab, kPageNames[p], p == m_page ? "ButtonGold" : "ButtonGray")) {
            m_page = p;
            // Draw polls a pending capture whatever the page, so leaving it set would let a key
            // press on another page change a binding.
            m_capture = -1;
        }
    }
    // During a capture this only cancels it and the screen stays open. Either way the rest of the
    // card is skipped for this frame, and navigable is switched off as on the normal way out.
    if (ScreenPainter::Button(gui, {c.x + c.width - 22 - 120, c.y + 36, 120, 38}, "返回", "ButtonBlue")) {
        Back();
        m_capture = -1;
        gui.navigable = false;
        return;
    }
    const R area{c.x + 22, c.y + 84, c.width - 44, c.height - 96};
    ScreenPainter::Frame(gui, area, "DialogInset", 10);
    if (m_page == kKeys)
        drawKeys(gui, eng, area);
    else
        drawRows(gui, eng, area);
    // Left off so that widgets drawn later in the frame do not take focus unless they turn it on
    // themselves.
    gui.navigable = false;
}

// Draws one line per action with two key cells and one pad cell. Cells are numbered action * 3 +
// column, the same scheme capture decodes, so both must change together.
void OptionsScreen::drawKeys(Gui& gui, engine::Engine& eng, const R& area) {
    const float x0 = area.x + 12, labelW = 200, colW = 150, gap = 10;
    const float colX[3] = {x0 + labelW, x0 + labelW + colW + gap, x0 + labelW + 2 * (colW + gap)};
    ScreenPainter::Label(gui, {x0, area.y + 2, labelW, 20}, "动作", "DialogSmall");
    const char* heads[3] = {"按键", "按键", "手柄"};
    for (int k = 0; k < 3; ++k) ScreenPainter::Label(gui, {colX[k], area.y + 2, colW, 20}, heads[k], "DialogSmall");
    const float rowH = 24.0f;
    for (int a = 0; a < InputBindings::kActions; ++a) {
        const auto action = static_cast<InputAction>(a);
        const float y = area.y + 23 + a * rowH;
        ScreenPainter::Label(gui, {x0, y, labelW, rowH - 2}, InputBindings::Label(action), "DialogText");
        for (int k = 0; k < 3; ++k) {
            std::string text;
            if (m_capture == a * 3 + k) {
                text = "...";
            } else if (k < 2) {
                const Key key = InputBindings::key(action, k);
                text = key == Key::Unknown ? "—" : std::string(engine::keyName(key));
            } else {
                text = std::string(InputBindings::PadLabel(InputBindings::pad(action)));
            }
            const R b{colX[k], y, colW, rowH - 2};
            ScreenPainter::Remember(fmt::format("bind {} {}", InputBindings::Id(action), k), b);
            if (ScreenPainter::Button(gui, b, text, m_capture == a * 3 + k ? "ButtonGold" : "ButtonGray")) {
                // The capture step has already run this frame, so the press that chose this cell
                // is not taken as its new binding here; polling starts with the next Draw.
                m_capture = a * 3 + k;
                m_message.clear();
            }
        }
    }
    const float by = area.y + area.height - 38;
    if (ScreenPainter::Button(gui, {x0, by, 170, 32}, "恢复默认", "ButtonRed")) {
        InputBindings::RestoreDefaults(eng.store());
        InputBindings::ApplyAxes(eng.input());
        eng.store().save();
        // A pending capture would put its prompt in place of the confirmation, since the line
        // below prefers the prompt to a message.
        m_capture = -1;
        say("已恢复默认按键");
    }
    std::string line;
    if (m_capture >= 0)
        line = m_capture % 3 == 2 ? "按下手柄按键... (Back 取消)" : "按下新按键... (Esc 取消, Backspace 清除)";
    else if (m_now < m_messageUntil)
        line = m_message;
    if (!line.empty()) ScreenPainter::Label(gui, {x0 + 186, by, area.width - 210, 32}, line, "DialogText");
}

void OptionsScreen::drawRows(Gui& gui, engine::Engine& eng, const R& area) {
    const int n = kRowCount[m_page];
    // Rows shrink to fit but never exceed 46 units: in an area 308 high, seven rows get about 41.7
    // each and five get the full 46.
    const float rowH = std::min(46.0f, (area.height - 16) / static_cast<float>(n));
    for (int r = 0; r < n; ++r) {
        const float y = area.y + 8 + r * rowH;
        ScreenPainter::Label(gui, {area.x + 24, y, 240, rowH - 6}, kRowLabels[m_page][r], "DialogText");
        const R value{area.x + 330, y, 250, rowH - 6};
        const R less{value.x - 48, y, 40, rowH - 6}, more{value.x + value.width + 8, y, 40, rowH - 6};
        const std::string text = ValueText(m_page, r);
        // The pad's left and right change the focused value; the arrows are there for the mouse.
        gui.wantsSideways();
        ScreenPainter::Remember(fmt::format("option {} {}", m_page, r), value);
        const bool pressed = ScreenPainter::Button(gui, value, text, "ButtonBlue");
        // Read before the arrow buttons are drawn, because lastFocused has to refer to the value
        // button.
        const int side = gui.lastFocused() ? gui.sideways() : 0;
        // Keeps focus off the two arrows, so it moves from value to value; it is turned on again
        // for the next row.
        gui.navigable = false;
        const bool down = ScreenPainter::Button(gui, less, "<", "ButtonGray");
        const bool up = ScreenPainter::Button(gui, more, ">", "ButtonGray");
        gui.navigable = true;
        // The text was fetched before these calls, so a changed value appears on the next frame.
        if (pressed) change(eng, r, 0);
        if (down || side < 0) change(eng, r, -1);
        if (up || side > 0) change(eng, r, 1);
    }
}
