// Mission 1 in the real city: picked from the list, briefed, started, driven round its course by
// keys that steer at the next node, and judged. MISSION_LOG=1 prints the run's events.
#include "content/Content.h"
#include "game/car/CarPhysics.h"
#include "game/core/Config.h"
#include "game/drive/ManageMission.h"
#include "game/missions/TrackMain.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Holds Up and steers with Left/Right at the node the run waits for, easing off in sharp turns.
class NodeSteering : public engine::EngineModule {
public:
    // While false, beginFrame looks up no goal and wants no key down, so switching it off releases
    // the held keys at the next frame.
    bool on = false;
    void beginFrame(engine::Engine& e) override {
        bool up = false, left = false, right = false;
        engine::Object* goal = nullptr;
        if (ManageMission* mm = ManageMission::Current(); mm && on) {
            engine::Object* s = mm->scenery();
            TrackMain* t = s ? s->getComponent<TrackMain>() : nullptr;
            goal = t ? t->goalNode.get() : nullptr;
        }
        engine::Object* car = e.scene() ? e.scene()->find("Player") : nullptr;
        if (goal && car) {
            glm::vec3 to = goal->transform().position() - car->transform().position();
            const glm::vec3 f = car->transform().forward();
            // Height is dropped so that a node above or below the car does not weaken the
            // steering.
            to.y = 0.0f;
            // Both vectors have length one, so side is about the sine and ahead the cosine of the
            // angle to the node.
            const float side = glm::dot(glm::normalize(to), car->transform().right());
            const float ahead = glm::dot(glm::normalize(to), glm::normalize(glm::vec3(f.x, 0.0f, f.z)));
            // A dead zone of about 4.6 degrees to each side keeps the car from swinging between
            // Left and Right on a straight.
            right = side > 0.08f;
            left = side < -0.08f;
            // Beyond roughly 72 degrees off course the throttle is held only one frame in three:
            // slow enough to turn, but still rolling.
            up = ahead > 0.3f || m_frame % 3 == 0;
        } else {
            // With no node to aim at, drive straight on, or let go when switched off.
            up = on;
        }
        ++m_frame;
        send(e, engine::Key::Up, up, m_up);
        send(e, engine::Key::Left, left, m_left);
        send(e, engine::Key::Right, right, m_right);
    }

private:
    // Sends an event only when the wanted state differs from the last one sent, so a key held for
    // many frames gives one press and one release.
    static void send(engine::Engine& e, engine::Key k, bool down, bool& sent) {
        if (down != sent) e.input().keyEvent(k, down);
        sent = down;
    }
    bool m_up = false, m_left = false, m_right = false;
    long m_frame = 0;
};

TEST(CityMissionRun, MissionOneGoesFromTheListToAVerdict) {
    Config = ConfigState{};
    Config.NOADS = true;
    // Silences the log for the run. The inner block destroys the engine before the previous sink
    // is put back.
    engine::LogSink previous = engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    {
        engine::Engine eng;
        // The engine owns the module, so this reference is good until the end of the block.
        NodeSteering& keys = eng.addModule(std::make_unique<NodeSteering>());
        engine::physics::installPhysics(eng);
        content::registerContent(eng);
        eng.scenes().load("FreeFlight");
        const double dt = 1.0 / 60.0;
        eng.frame(dt);
        ManageMission* mm = ManageMission::Current();
        ASSERT_NE(mm, nullptr);
        EXPECT_EQ(Config.Step, ConfigState::stepInGameButNotReady);

        mm->onClickMissionsShow();
        mm->PreLaunchMission(mm->GetStartMissionFromSpotId(Config.AllMissions[0].spotId), 1);
        for (int i = 0; i < 70; ++i) eng.frame(dt);
        mm->onClickLaunchMission();
        ASSERT_NE(mm->scenery(), nullptr);
        // Looked up including inactive objects because the launch has switched the traffic off.
        // The pointer is kept to check that leaving switches it on again.
        engine::Object* traffic = eng.scene()->findIncludingInactive(ManageMission::kTrafficContainer);
        ASSERT_NE(traffic, nullptr);
        EXPECT_FALSE(traffic->activeSelf()) << "no traffic on the course";
        keys.on = true;
        bool judged = false;
        // At most 100 simulated seconds at 60 frames each. The briefing gives mission 1 a time of
        // 01:20, so a run that misses its goal still has 20 s to be judged.
        for (int i = 0; i < 100 * 60 && !judged; ++i) {
            eng.frame(dt);
            judged = Config.Step == ConfigState::stepFinFailed || mm->won();
        }
        keys.on = false;
        EXPECT_TRUE(judged);
        int launches = 0, nodes = 0, results = 0;
        for (const auto& e : eng.events().recent()) {
            // Each find adds 0 or 1, so these count the event lines that hold the given text.
            launches += e.find("\"event\":\"launch\"") != std::string::npos;
            nodes += e.find("\"event\":\"node\"") != std::string::npos;
            results += e.find("\"event\":\"result\"") != std::string::npos;
            if (std::getenv("MISSION_LOG") && e.find("\"event\":\"drift\"") == std::string::npos) std::printf("%s\n", e.c_str());
        }
        EXPECT_EQ(launches, 1);
        // Winning is not required, but at least one node must have been reached, which shows that
        // the keys really drove the car.
        EXPECT_GT(nodes, 0);
        EXPECT_EQ(results, 1);
        // Whatever the verdict, leaving brings the city back.
        if (mm->won()) {
            // A win is given 70 frames, a little over a second, before its button is pressed; a
            // loss is left at once.
            for (int i = 0; i < 70; ++i) eng.frame(dt);
            mm->onClickWinEndMission();
        } else {
            mm->onClickLostEndAbort();
        }
        eng.frame(dt);
        EXPECT_EQ(Config.MissionStep, ConfigState::mstepNone);
        EXPECT_TRUE(traffic->activeSelf());
        EXPECT_EQ(eng.scene()->find("M1-prefab"), nullptr);
    }
    engine::setLogSink(previous);
    Config = ConfigState{};
}

}  // namespace
