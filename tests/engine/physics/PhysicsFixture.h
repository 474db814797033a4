// A headless engine with physics installed and one empty scene, stepped one physics step per frame,
// plus a log catcher for refusal checks. Shared by the physics and vehicle tests.
#pragma once

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace testphys {

struct PhysicsFixture {
    engine::Engine eng;

    PhysicsFixture() {
        engine::physics::installPhysics(eng);
        eng.scenes().add("t", [](engine::Scene&) {});
        eng.scenes().load("t");
    }
    engine::Scene& scene() { return *eng.scene(); }
    engine::physics::PhysicsWorld& world() { return *scene().system<engine::physics::PhysicsWorld>(); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) eng.frame(engine::Time::kFixedDt);
    }

    engine::Object& addStatic(const std::string& name, engine::physics::ColliderDef def, glm::vec3 pos = {}) {
        engine::Object& o = scene().createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<engine::physics::Collider>(std::move(def));
        return o;
    }
    // A 200 x 200 m ground whose top face is y = 0.
    engine::Object& addGround(int layer = 0) {
        engine::Object& g = addStatic("Ground", engine::physics::ColliderDef::box({200, 2, 200}), {0, -1, 0});
        g.setLayer(layer);
        return g;
    }
    engine::physics::RigidBody& addBody(const std::string& name, engine::physics::ColliderDef def, glm::vec3 pos,
                                        float mass = 1.0f) {
        engine::Object& o = scene().createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<engine::physics::Collider>(std::move(def));
        auto& rb = o.addComponent<engine::physics::RigidBody>();
        rb.mass = mass;
        return rb;
    }
};

// Collects warning lines while alive; the previous sink comes back afterwards.
struct LogCatcher {
    std::vector<std::string> lines;
    engine::LogSink previous;
    LogCatcher() {
        previous = engine::setLogSink([this](engine::LogLevel l, double, std::string_view m) {
            if (l >= engine::LogLevel::Warning) lines.emplace_back(m);
        });
    }
    ~LogCatcher() { engine::setLogSink(previous); }
    bool has(const std::string& part) const {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace testphys
