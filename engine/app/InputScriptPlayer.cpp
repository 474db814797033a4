#include "engine/app/InputScriptPlayer.h"

#include "engine/app/Engine.h"

namespace engine {

void InputScriptPlayer::beginFrame(Engine& engine) {
    // Events are due by the time the frame starts: the time before this frame's delta is added.
    for (const InputEvent& e : m_script.apply(engine.input(), engine.time().unscaledTime())) {
        switch (e.type) {
            case InputEvent::Type::AppPause: engine.applicationPause(true); break;
            case InputEvent::Type::AppResume: engine.applicationPause(false); break;
            case InputEvent::Type::AppFocus: engine.applicationFocus(true); break;
            case InputEvent::Type::AppBlur: engine.applicationFocus(false); break;
            case InputEvent::Type::Quit: engine.quit(0); break;
            default: break;
        }
    }
}

}  // namespace engine
