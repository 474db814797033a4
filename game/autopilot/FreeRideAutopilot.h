// Cruises the city in free ride like a person out for coins: follows the traffic lanes the city
// built, picking turns at junctions so every corner is a drift, backs out when stuck, finds the
// road again where the way to it is open (or drives back out the way it came), takes the
// refuel break when the tank runs dry, retries a drive lost to traffic or water, and counts the
// coins the banked drifts pay.
// An engine module; drives through the gamepad only, and goes back to the city when a tap took
// the player out of it.
#pragma once

#include "game/autopilot/DriftPilot.h"
#include "game/autopilot/PadHands.h"

#include "engine/app/EngineModule.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace engine {
class JsonLine;
class Object;
namespace traffic {
class LaneGraph;
}
}  // namespace engine

class FreeRideAutopilot : public engine::EngineModule {
public:
    struct Report {
        int coinsStart = 0;
        int coinsEnd = 0;
        double drivenS = 0.0;  // game seconds since the first throttle
        double distanceM = 0.0;
        int reroutes = 0;
        int unstucks = 0;
        int losses = 0;      // drives lost (traffic touched, water) and retried
        int bonusStars = 0;  // found on the way; each pays its own coins
        int bonusCoins = 0;
        // Coins the banked drifts paid, per minute of driving (the bonus stars left out).
        double coinsPerMinute() const {
            return drivenS > 1.0 ? (coinsEnd - coinsStart - bonusCoins) * 60.0 / drivenS : 0.0;
        }
    };

    // trial: settings over the town's own, "name=value,..." (a development knob).
    explicit FreeRideAutopilot(std::uint32_t seed = 7, const std::string& trial = {});

    void beginFrame(engine::Engine& e) override;
    const Report& report() const { return m_report; }
    void addTo(engine::JsonLine& line) const;

    DriftPilot pilot;
    static constexpr double kPoseEveryS = 10.0;  // s of game time between "pose" reports
    // A tap that took the player out of the city (menu, garage): back to the drive after this
    // long, as a player out for coins would be (s of unscaled time).
    static constexpr double kBackToTheCityS = 2.0;

private:
    bool route(engine::Object& car);
    void extend();
    std::uint32_t nextRandom();

    std::shared_ptr<const engine::traffic::LaneGraph> m_lanes;
    int m_lastLane = -1;
    int m_starsAtStart = -1;
    bool m_started = false;
    double m_waitS = 0.0;
    double m_poseS = 0.0;
    double m_awayS = 0.0;
    bool m_counting = false;  // coinsStart taken (once, whatever scenes come between)
    double m_slowS = 0.0;
    double m_backS = 0.0;
    int m_routeUnstucks = 0;        // the pilot's back-outs when the line was last laid
    std::deque<glm::vec3> m_trail;  // where the car came by lately, oldest first
    float m_backSteer = 0.0f;
    glm::vec3 m_lastPos{0.0f};
    std::uint32_t m_rng;
    PadHands m_hands;
    Report m_report;
};
