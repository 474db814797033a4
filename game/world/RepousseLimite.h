// A trigger volume at the world's edge that pushes the car back inside: while a collider of the
// car's layer (8) stays in it, each physics step accelerates the car by force × (X, 0, Z), whatever
// its mass. Scene data: X, Z (pointing inward), force.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

namespace engine::physics {
class RigidBody;
}

class RepousseLimite : public engine::Component {
public:
    static constexpr const char* kPlayer = "Player";

    float X = 0.0f;
    float Z = 0.0f;
    float force = 0.0f;  // m/s² per unit of (X, Z)
    bool activeRepousse = false;
    engine::Handle<engine::physics::RigidBody> myPlayer;  // found by name while empty

    void onCreate() override;
    void onFixedUpdate() override;
    void onTriggerStay(engine::Object& other) override;

private:
    void findPlayer();
};
