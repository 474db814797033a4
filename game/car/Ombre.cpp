/*
 * Keeps the shadow plane on the ground below the car and the water sprays attached to it. onStart
 * fills in whichever handles are still empty, searching the car's own descendants before the whole
 * scene, and switches both sprays off. Each frame a downward ray gives the ground's distance and
 * normal, which set the plane's height, tilt and opacity; the sprays then follow the car, and
 * their strength and volume follow its speed. Outside callers change the sprays through
 * UpdateSlipWater, whose active flags onUpdate reads.
 */
#include "game/car/Ombre.h"

#include "game/car/CarPhysics.h"
#include "game/core/Config.h"
#include "game/core/Utils.h"

#include "engine/base/Mathf.h"
#include "engine/base/Quat.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

void Ombre::onStart() {
    engine::Scene& s = scene();
    if (!ombrePlane) {
        engine::Object* p = object().findDescendant(kPlane);
        if (!p) p = s.findIncludingInactive(kPlane);
        if (p) ombrePlane = p->handle();
    }
    if (!waterSlip) {
        engine::Object* w = object().findDescendant(kSlipWater);
        if (!w) w = s.findIncludingInactive(kSlipWater);
        if (w) waterSlip = w->handle();
    }
    if (engine::Object* w = waterSlip.get()) {
        auto emitterOf = [w](const char* name) {
            engine::Object* o = w->findDescendant(name);
            auto* e = o ? o->getComponent<engine::render::ParticleEmitter>() : nullptr;
            return e ? e->handle<engine::render::ParticleEmitter>() : engine::Handle<engine::render::ParticleEmitter>();
        };
        if (!waterSlipL) waterSlipL = emitterOf("L");
        if (!waterSlipR) waterSlipR = emitterOf("R");
        if (!audioWater) {
            if (auto* a = w->getComponent<engine::audio::AudioSource>()) audioWater = a->handle<engine::audio::AudioSource>();
        }
    }
    if (!material) {
        if (engine::Object* p = ombrePlane.get()) {
            if (auto* b = p->getComponent<engine::render::BlobShadow>()) material = b->handle<engine::render::BlobShadow>();
        }
    }
    // Both sides start dry, whatever emission the scene data had set.
    UpdateSlipWater(false, false);
    UpdateSlipWater(true, false);
    if (auto* b = material.get()) newColor.w = b->opacity;
}

void Ombre::UpdateSlipWater(bool LR, bool onoff) {
    (LR ? activeWaterSlipR : activeWaterSlipL) = onoff;
    if (auto* e = (LR ? waterSlipR : waterSlipL).get()) e->emit = onoff;
    auto* a = audioWater.get();
    if (!a) return;
    if (!onoff)
        a->stop();
    else if (!a->isPlaying())
        a->play();
}

void Ombre::onUpdate() {
    const glm::vec3 car = transform().position();
    engine::physics::CastQuery q;
    // Starting above the car lets the ray find ground level with the car's origin or slightly over
    // it. The ray then passes down through the car, hence the ignore below.
    q.origin = car + glm::vec3(0.0f, kRayUp, 0.0f);
    q.direction = {0.0f, -1.0f, 0.0f};
    q.maxDistance = kRayLength;
    q.layerMask = layerMask;
    q.ignore = &object();
    auto* world = scene().system<engine::physics::PhysicsWorld>();
    hit = world ? world->raycast(q) : std::nullopt;
    // A miss counts as the full ray length with level ground, so the code below needs no separate
    // case for the position.
    distance = hit ? hit->distance : kRayLength;
    const glm::vec3 normal = hit ? hit->normal : glm::vec3(0.0f, 1.0f, 0.0f);

    if (engine::Object* plane = ombrePlane.get()) {
        // The ray's start height minus the distance is the ground, and kLift raises the plane off
        // it. With the car at y 5 and a distance of 1.5, the ground is at 4.5 and the plane at
        // 4.56.
        newPosition = {car.x, (car.y + kRayUp) - (distance - kLift), car.z};
        engine::Transform& t = plane->transform();
        t.setPosition(newPosition);
        // Smoothing starts from the plane's current up vector, so the tilt eases across a change
        // of slope instead of snapping to each new normal.
        const glm::vec3 up = Utils::SmoothVector(t.up(), normal, 6.0f);
        const float yaw = transform().localEulerAngles().y;
        // The right factor applies first: the plane is turned to the car's heading, then tilted to
        // the ground. The car's own pitch and roll stay out of the shadow.
        t.setRotation(engine::quat::fromToRotation({0.0f, 1.0f, 0.0f}, up) * engine::quat::angleAxis(yaw, {0.0f, 1.0f, 0.0f}));
        // Nearer ground, darker shadow. With no ground under the car there is nothing to lie on.
        newColor.w = hit ? engine::mathf::lerp(0.9f, 0.3f, distance / kRayLength) : 0.0f;
        if (auto* b = material.get()) {
            b->opacity = newColor.w;
            // Halfway between the ground and the raised plane, 4.53 in the example above.
            b->groundY = newPosition.y - kLift * 0.5f;
        }
    }

    if (engine::Object* w = waterSlip.get()) {
        w->transform().setPositionAndRotation(car, transform().rotation());
    }
    if (Config.Step == ConfigState::stepFinFailed) {
        // The flags are tested so that each side is switched off once, not on every frame of the
        // failed ending.
        if (activeWaterSlipL) UpdateSlipWater(false, false);
        if (activeWaterSlipR) UpdateSlipWater(true, false);
        return;
    }
    if (!activeWaterSlipL && !activeWaterSlipR) return;
    float speed01 = 0.0f;
    if (auto* cp = object().getComponent<CarPhysics>()) speed01 = cp->Speed01;
    // At half speed the particles start at 3 and the volume below is 0.3. Without a CarPhysics the
    // speed counts as zero, which leaves the quietest splash.
    const float startSpeed = engine::mathf::lerp(0.0f, 6.0f, speed01);
    if (auto* e = waterSlipL.get(); e && activeWaterSlipL) e->startSpeed = startSpeed;
    if (auto* e = waterSlipR.get(); e && activeWaterSlipR) e->startSpeed = startSpeed;
    if (auto* a = audioWater.get()) a->volume = engine::mathf::lerp(0.1f, 0.5f, speed01);
}
