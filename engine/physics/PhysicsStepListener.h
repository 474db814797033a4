// Something that acts on bodies inside each physics step, right before the world integrates
// (the vehicle controller casts its wheel rays and applies its tyre forces here).
// Registered with a PhysicsWorld, which calls listeners in registration order.
#pragma once

namespace engine::physics {

class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    virtual void prePhysicsStep(float dt) = 0;
};

}  // namespace engine::physics
