// What a course asks of the mission run that hosts it: take the win or the loss, switch the run's
// music, and judge a touch of traffic. The mission manager on "Missions" (ManageMission) is the one;
// courses reach it through Config.myMissionManager.
#pragma once

#include "engine/scene/Component.h"

class MissionSession : public engine::Component {
public:
    virtual void WinMission() = 0;
    virtual void LostMission() = 0;
    virtual void MissionMusic(bool on) = 0;
    // A traffic car touched the player's crash trigger; true when that ends the run.
    virtual bool TrafficTouched() = 0;
};
