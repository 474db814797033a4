// What scenes need of whoever runs them: the scheduled calls and sequences their components own,
// and the hooks around a scene's life. The Engine is the host; scenes hand it out as engine() to
// components without this folder depending on it.
#pragma once

namespace engine {

class Engine;
class Scene;
class Scheduler;
class SequenceRunner;

class SceneHost {
public:
    virtual Engine& engine() = 0;
    virtual Scheduler& scheduler() = 0;
    virtual SequenceRunner& sequences() = 0;
    // A new scene, before it is built (scene systems such as physics are added here).
    virtual void prepareScene(Scene& scene) = 0;
    virtual void sceneActivated(Scene& scene) = 0;
    virtual void sceneUnloading(Scene& scene) = 0;

protected:
    ~SceneHost() = default;
};

}  // namespace engine
