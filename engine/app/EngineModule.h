// An engine-wide service that takes part in the frame (renderer, GUI, audio, platform events).
// Registered on the Engine at start-up and owned by it; looked up by type with engine.module<T>().
#pragma once

namespace engine {

class Engine;
class Scene;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Start of the frame, before input is read (the platform pumps its events here).
    virtual void beginFrame(Engine&) {}
    // After the late updates; alpha is the fixed-step interpolation fraction.
    virtual void render(Engine&, Scene&, float /*alpha*/) {}
    // Around the components' GUI callbacks.
    virtual void beginGui(Engine&) {}
    virtual void endGui(Engine&) {}
    // After the GUI (present, audio mixing updates).
    virtual void endFrame(Engine&) {}
    // A scene was made current (its objects not yet awake), or is about to be unloaded.
    virtual void sceneActivated(Engine&, Scene&) {}
    virtual void sceneUnloading(Engine&, Scene&) {}
};

}  // namespace engine
