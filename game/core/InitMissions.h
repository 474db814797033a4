// The game's fixed catalogue of 24 drift-track missions: three passes over the eight mission
// spots with rising goals, coin prizes in groups of five and damage from mission 17 on.
// setAllMissions() fills Config.AllMissions; start-up calls it once per process.
#pragma once

class InitMissions {
public:
    static constexpr int kMissionCount = 24;
    static void setAllMissions();
};
