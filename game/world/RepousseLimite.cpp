/*
 * The trigger callback only raises activeRepousse, and the physics step lowers it and pushes once.
 * Several colliders reporting between two steps thus give a single push, and the push ends when
 * the reports stop; the body is looked up by name until found.
 */
#include "game/world/RepousseLimite.h"

#include "game/core/Layers.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

void RepousseLimite::onCreate() { findPlayer(); }

void RepousseLimite::findPlayer() {
    if (myPlayer) return;
    if (engine::Object* p = scene().find(kPlayer)) {
        if (auto* rb = p->getComponent<engine::physics::RigidBody>()) myPlayer = rb->handle<engine::physics::RigidBody>();
    }
}

void RepousseLimite::onTriggerStay(engine::Object& other) {
    if (other.layer() == Layers::kPlayer) activeRepousse = true;
}

void RepousseLimite::onFixedUpdate() {
    if (!activeRepousse) return;
    activeRepousse = false;
    // The car is made after the scene's volumes: look again until it is there.
    findPlayer();
    if (auto* rb = myPlayer.get()) rb->addForce({force * X, 0.0f, force * Z}, engine::physics::ForceMode::Acceleration);
}
