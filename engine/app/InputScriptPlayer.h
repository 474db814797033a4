// Plays an InputScript into the engine's Input at the start of each frame, and turns its app
// events (pause, focus, quit) into the engine's lifecycle calls. An EngineModule, for headless
// and windowed runs alike.
#pragma once

#include "engine/app/EngineModule.h"
#include "engine/input/InputScript.h"

namespace engine {

class InputScriptPlayer : public EngineModule {
public:
    explicit InputScriptPlayer(InputScript script) : m_script(std::move(script)) {}
    void beginFrame(Engine& engine) override;
    bool finished() const { return m_script.finished(); }

private:
    InputScript m_script;
};

}  // namespace engine
