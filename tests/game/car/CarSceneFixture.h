// The car test ground in a headless engine with physics: the whole driving chain of the player
// car, an input script or a per-frame feeder, and handles on the parts the tests look at.
#pragma once

#include "content/cars/CarTestGround.h"
#include "game/car/CameraMove.h"
#include "game/car/CarInfoInGame.h"
#include "game/car/CarPhysics.h"
#include "game/car/DriftManager.h"
#include "game/car/PlayerMove.h"
#include "game/car/ReflectionCube.h"
#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/app/InputScriptPlayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/CubeMap.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace test {

// Calls a function on the input at the start of every frame, as the platform would.
class CarInputFeeder : public engine::EngineModule {
public:
    std::function<void(engine::Input&, int frame)> feed;
    void beginFrame(engine::Engine& e) override {
        if (feed) feed(e.input(), m_frame);
        ++m_frame;
    }

private:
    int m_frame = 0;
};

struct CarScene {
    explicit CarScene(const std::string& script = {}, bool touch = false, int padMode = 1)
        : eng(makeDef(touch)) {
        Config = ConfigState{};
        Config.DEBUG = false;
        Config.PadMode = padMode;
        Config.CAR = 1;
        if (!script.empty()) {
            auto parsed = engine::InputScript::parse(script);
            EXPECT_TRUE(parsed.ok()) << "script";
            if (parsed) eng.addModule(std::make_unique<engine::InputScriptPlayer>(std::move(parsed.value())));
        }
        feeder = &eng.addModule(std::make_unique<CarInputFeeder>());
        engine::physics::installPhysics(eng);
        content::registerCarContent(eng);
        eng.scenes().load(content::CarTestGround::kScene);
        eng.frame(1.0 / 60.0);
        car = eng.scene()->find("Player");
        physics = car->getComponent<CarPhysics>();
        vehicle = car->getComponent<engine::vehicle::WheeledVehicle>();
        body = car->getComponent<engine::physics::RigidBody>();
        move = car->getComponent<PlayerMove>();
        hud = eng.scene()->find(DriftManager::kObjectName)->getComponent<DriftManager>();
        camera = eng.scene()->find(CameraMove::kObjectName)->getComponent<CameraMove>();
    }
    ~CarScene() { Config = ConfigState{}; }

    static engine::EngineDef makeDef(bool touch) {
        engine::EngineDef d;
        d.touch = touch;
        return d;
    }
    void run(double seconds, double dt = 1.0 / 60.0) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) eng.frame(dt);
    }
    // Runs until the condition holds or the time is up; true when it held.
    bool runUntil(const std::function<bool()>& cond, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0); ++i) {
            if (cond()) return true;
            eng.frame(1.0 / 60.0);
        }
        return cond();
    }
    int events(std::string_view name) {
        int n = 0;
        for (const auto& e : eng.events().recent()) n += e.find("\"event\":\"" + std::string(name) + "\"") != std::string::npos;
        return n;
    }

    engine::Engine eng;
    CarInputFeeder* feeder = nullptr;
    engine::Object* car = nullptr;
    CarPhysics* physics = nullptr;
    engine::vehicle::WheeledVehicle* vehicle = nullptr;
    engine::physics::RigidBody* body = nullptr;
    PlayerMove* move = nullptr;
    DriftManager* hud = nullptr;
    CameraMove* camera = nullptr;
};

// Car 1 as the city builds it on the test ground, after its first frame: the data folder `dataDir`
// holds what the player stored for it (its painted body), and a plain cube stands in for the
// reflection style. Make a LogCapture first to hear what the build said.
struct CityCarScene {
    explicit CityCarScene(const std::string& dataDir) : eng(makeDef(dataDir)) {
        Config = ConfigState{};
        Config.DEBUG = false;
        Config.CAR = 1;
        engine::physics::installPhysics(eng);
        content::registerCarContent(eng);
        eng.assets().add("renderer/cuberenderer0", [](engine::Scene& s) -> engine::Object& {
            engine::Object& o = s.createObject("Cube");
            o.addComponent<ReflectionCube>().cube = engine::render::CubeMap::create(4);
            return o;
        });
        eng.scenes().load(content::CarTestGround::kScene);
        eng.frame(1.0 / 60.0);
        if (engine::Object* player = eng.scene()->find("Player")) info = player->getComponent<CarInfoInGame>();
    }
    ~CityCarScene() { Config = ConfigState{}; }

    static engine::EngineDef makeDef(const std::string& dataDir) {
        engine::EngineDef d;
        d.dataDir = dataDir;
        return d;
    }

    engine::Engine eng;
    CarInfoInGame* info = nullptr;
};

// Full throttle up the straight, a handbrake flick into a left-hander with the throttle held, then
// off the throttle to let the drift drain and bank.
inline const char* kDriftScript =
    "0.0  key Up down\n"
    "5.2  key Up up\n"
    "5.2  key Left down\n"
    "5.2  key Space down\n"
    "5.6  key Space up\n"
    "5.6  key Up down\n"
    "7.0  key Left up\n"
    "10.5 key Up up\n";

}  // namespace test
