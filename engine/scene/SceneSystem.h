// A per-scene engine service (the physics world, the traffic lanes, ...) that the engine steps
// with the scene. Created by the factories registered on the Engine when a scene is made;
// owned by the Scene and destroyed with it, after its objects.
#pragma once

namespace engine {

class Object;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One physics step of dt seconds, before the components' onFixedUpdate. Collision and trigger
    // callbacks are dispatched from here.
    virtual void fixedStep(float /*dt*/) {}
    // The object is about to be freed (its components have had onDestroy).
    virtual void onObjectDestroyed(Object&) {}
};

}  // namespace engine
