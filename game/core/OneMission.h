// One mission of the catalogue: a drift track at one of the city's mission spots.
// Built only by InitMissions::setAllMissions and never changed afterwards; read by the mission
// manager, the drift track, the mission screens and the mission list. Owned by Config.AllMissions.
#pragma once

#include <string>

struct OneMission {
    int Id = 1;           // 1..24; position in Config.AllMissions is Id - 1
    std::string strType;  // other mission kinds only
    int Type = 0;         // one of the type* constants of ConfigState
    bool HasSB = false;   // other mission kinds only
    int TypeSB = 0;       // other mission kinds only
    float star3 = 0.0f;   // % above the goal for 3 stars; also the 3-star coin bonus in %
    float star2 = 0.0f;   // % above the goal for 2 stars; also the 2-star coin bonus in %
    float star1 = 0.0f;   // the goal: drift points needed to win
    std::string starmsg;
    std::string starunite;
    std::string starsigne3 = "<=";
    std::string starsigne2 = "<=";
    std::string introCam1;
    std::string introCam2;
    std::string introCam3;
    float opt1 = 0.0f;  // laps (rounded down when used)
    float opt2 = 0.0f;  // time limit, s
    float opt3 = 0.0f;  // non-zero: the car takes damage and a wreck loses the run
    std::string line1;  // mission name on the briefing and the track's sign
    std::string line2;
    int coin = 0;          // prize of a 1-star win
    int spotId = 0;        // mission spot 1..8; track scenery "mission/M" + spotId + "-prefab"
    bool traffic = false;  // road traffic stays on during the mission

    // Stars of a finished run that met the goal: thresholds reached exactly count.
    int NbStarFor(float points) const;
    // Coins paid for a win with that many stars (1..3; anything else pays the 1-star prize).
    int CoinPrize(int nbStar) const;
};
