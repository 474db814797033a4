// Does the drift report mean a slide the player sees? Keys through the whole driving chain on the
// test ground, with the body's slip angle and the chase camera watched beside the report and the
// gauge: straight driving and a steering tap never score, a handbrake flick and a power slide
// report at once and for their length, a crawl never reports, and scoring stops ~0.3 s after the
// rear stops sliding.
#include "tests/game/car/CarSceneFixture.h"

#include "engine/base/Mathf.h"
#include "engine/physics/Collider.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using test::CarScene;

struct Keys {
    bool up = false, left = false, right = false, space = false;
};

// What the hands do at time t (s) given the speed (km/h); `mark` is the time of the manoeuvre, set
// once by the plan when the car reaches its speed.
using Plan = std::function<Keys(double t, float kmh, double& mark)>;

struct Watch {
    double reported = 0.0;          // s with the report up, above walking pace
    double firstReport = -1.0;      // s after the mark
    double lastReport = -1.0;       // s of the run
    double scoredAfterLast = -1.0;  // s from the last report to the last scoring frame
    double scoredLowSlip = 0.0;     // s scoring while the body's slip is under 4 degrees
    float maxBodySlipDeg = 0.0f;
    float maxCameraLagDeg = 0.0f;  // camera yaw behind the car's, towards its path, in the slide
    int points = 0;
};

Watch drive(const Plan& plan, double seconds, int groundSurface) {
    CarScene s;
    if (groundSurface != 0) {
        s.eng.scene()->find("Ground")->getComponent<engine::physics::Collider>()->def.material.surface = groundSurface;
    }
    double mark = -1.0;
    Keys sent;
    s.feeder->feed = [&](engine::Input& in, int frame) {
        const Keys k = plan(frame / 60.0, s.vehicle->speedKmh(), mark);
        auto send = [&](engine::Key key, bool down, bool& was) {
            if (down != was) in.keyEvent(key, down);
            was = down;
        };
        send(engine::Key::Up, k.up, sent.up);
        send(engine::Key::Left, k.left, sent.left);
        send(engine::Key::Right, k.right, sent.right);
        send(engine::Key::Space, k.space, sent.space);
    };
    Watch w;
    int banked = 0;
    s.physics->GetDriftPointFunc.add(s.physics, [&] { banked = s.physics->driftPointTotal; });
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) {
        s.eng.frame(1.0 / 60.0);
        const double t = (i + 1) / 60.0;
        const float slipDeg = std::abs(s.vehicle->bodySlipRad()) * engine::mathf::kRad2Deg;
        if (s.vehicle->driftStatus()) {
            w.reported += 1.0 / 60.0;
            if (w.firstReport < 0.0 && mark >= 0.0) w.firstReport = t - mark;
            w.lastReport = t;
        }
        if (s.physics->isDriftScoring) {
            if (w.lastReport >= 0.0) w.scoredAfterLast = t - w.lastReport;
            if (slipDeg < 4.0f) w.scoredLowSlip += 1.0 / 60.0;
        }
        w.maxBodySlipDeg = std::max(w.maxBodySlipDeg, slipDeg);
        if (slipDeg > 20.0f) {
            const float carYaw = s.car->transform().eulerAngles().y;
            const float lag = engine::mathf::deltaAngle(carYaw, s.camera->currentRotationAngle) *
                (s.vehicle->bodySlipRad() > 0.0f ? 1.0f : -1.0f);
            w.maxCameraLagDeg = std::max(w.maxCameraLagDeg, lag);
        }
    }
    w.points = banked + static_cast<int>(s.physics->driftPoint);
    return w;
}

TEST(DriftReport, FollowsTheSlideThePlayerSees) {
    constexpr int kAsphalt = 0, kGrass = 1;
    struct Case {
        const char* name;
        Plan plan;
        int ground;
        bool slide;         // a slide the player sees: reported and scored
        double minReportS;  // at least this long
    };
    const Case cases[] = {
        {"straight at full throttle", [](double t, float, double&) { return Keys{t > 0.2, false, false, false}; }, kAsphalt,
         false, 0.0},
        {"a 0.7 s tap of steering at 50 km/h on grass, lifting off",
         [](double t, float kmh, double& mark) {
             if (mark < 0.0 && kmh >= 50.0f) mark = t;
             return Keys{t > 0.2 && mark < 0.0, false, mark >= 0.0 && t < mark + 0.7, false};
         },
         kGrass, false, 0.0},
        {"the same tap on grass with the throttle held 2 s",
         [](double t, float kmh, double& mark) {
             if (mark < 0.0 && kmh >= 50.0f) mark = t;
             return Keys{t > 0.2 && (mark < 0.0 || t < mark + 2.0), false, mark >= 0.0 && t < mark + 0.7, false};
         },
         kGrass, true, 1.0},
        {"a handbrake turn at a crawl",
         [](double t, float kmh, double& mark) {
             if (mark < 0.0 && kmh >= 9.0f) mark = t;
             return Keys{t > 0.2 && mark < 0.0, mark >= 0.0, false, mark >= 0.0};
         },
         kAsphalt, false, 0.0},
        {"a handbrake flick at 60 km/h, throttle held",
         [](double t, float kmh, double& mark) {
             if (mark < 0.0 && kmh >= 60.0f) mark = t;
             const bool flick = mark >= 0.0 && t < mark + 0.4;
             return Keys{t > 0.2 && !flick && !(mark >= 0.0 && t > mark + 3.0), mark >= 0.0 && t < mark + 1.6, false, flick};
         },
         kAsphalt, true, 1.0},
        {"a power slide at 40 km/h",
         [](double t, float kmh, double& mark) {
             if (mark < 0.0 && kmh >= 40.0f) mark = t;
             return Keys{t > 0.2 && !(mark >= 0.0 && t > mark + 3.0), false, mark >= 0.0 && t < mark + 2.5, false};
         },
         kAsphalt, true, 1.5},
    };
    for (const Case& c : cases) {
        const Watch w = drive(c.plan, 12.0, c.ground);
        SCOPED_TRACE(c.name);
        if (!c.slide) {
            EXPECT_LT(w.reported, 0.3) << "a report no one sees as a drift";
            EXPECT_EQ(w.points, 0);
            continue;
        }
        EXPECT_GT(w.maxBodySlipDeg, 20.0f) << "the car did slide";
        EXPECT_GE(w.reported, c.minReportS);
        EXPECT_GE(w.firstReport, 0.0);
        EXPECT_LT(w.firstReport, 1.5) << "the report comes with the slide";
        EXPECT_GT(w.points, 0);
        EXPECT_LT(w.scoredAfterLast, 0.4) << "scoring goes on after the rear stopped sliding";
        EXPECT_LT(w.scoredLowSlip, 0.4) << "scoring while the car runs straight";
        EXPECT_GT(w.maxCameraLagDeg, 15.0f) << "the camera shows the slide's angle";
    }
}

}  // namespace
