/*
 * Builds the mission list in Config from a constant table. Each row is expanded into a full
 * mission, with the values common to all of them filled in on the way. The current mission is
 * remembered by id across the rebuild and looked up again at the end.
 */
#include "game/core/InitMissions.h"

#include "game/core/Config.h"

namespace {

// Goal becomes star1, seconds opt2 and damage opt3: row 17 yields star1 6900, opt2 65 and opt3 1.
struct Row {
    int id;
    int spotId;
    float goal;
    float seconds;
    float damage;
    int coin;
    const char* name;
};

// clang-format off
constexpr Row kRows[InitMissions::kMissionCount] = {
    {1, 1, 1500, 80, 0, 500, "跟踪码头工人"},
    {2, 6, 3600, 110, 0, 500, "追踪家"},
    {3, 7, 4600, 120, 0, 500, "跟踪森林"},
    {4, 3, 5800, 130, 0, 500, "跟踪山"},
    {5, 4, 2400, 105, 0, 500, "跟踪停车"},
    {6, 2, 7500, 160, 0, 1000, "跟踪速度"},
    {7, 8, 6000, 155, 0, 1000, "跟踪桥"},
    {8, 5, 4300, 110, 0, 1000, "跟踪教堂"},
    {9, 1, 4100, 65, 0, 1000, "跟踪码头工人"},
    {10, 6, 7200, 100, 0, 1000, "追踪家"},
    {11, 7, 7400, 110, 0, 1600, "跟踪森林"},
    {12, 3, 11500, 120, 0, 1600, "跟踪山"},
    {13, 4, 5700, 95, 0, 1600, "跟踪停车"},
    {14, 2, 12400, 150, 0, 1600, "跟踪速度"},
    {15, 8, 9500, 145, 0, 1600, "跟踪桥"},
    {16, 5, 7500, 100, 0, 2500, "教堂的跟踪"},
    {17, 1, 6900, 65, 1, 2500, "跟踪码头工人"},
    {18, 6, 10900, 100, 1, 2500, "追踪家"},
    {19, 7, 10300, 110, 1, 2500, "跟踪森林"},
    {20, 3, 18100, 120, 1, 2500, "山跟踪"},
    {21, 4, 9300, 95, 1, 3500, "停车跟踪"},
    {22, 2, 18700, 150, 1, 3500, "速度跟踪"},
    {23, 8, 14300, 145, 1, 3500, "桥跟踪"},
    {24, 5, 11800, 100, 1, 3500, "教堂的跟踪"},
};
// clang-format on

}  // namespace

// Clearing the list destroys the old missions, so callers must not keep their own pointers or
// references to them across this call.
void InitMissions::setAllMissions() {
    // A rebuild must not leave the current mission pointing into the old list.
    const int currentId = Config.currentMISSION ? Config.currentMISSION->Id : 0;
    Config.currentMISSION = nullptr;
    Config.AllMissions.clear();
    Config.AllMissions.reserve(kMissionCount);
    for (const Row& r : kRows) {
        OneMission m;
        m.Id = r.id;
        m.spotId = r.spotId;
        m.Type = ConfigState::typeTrackDrift;
        m.star3 = 20.0f;
        m.star2 = 10.0f;
        m.star1 = r.goal;
        m.opt1 = 1.0f;
        m.opt2 = r.seconds;
        m.opt3 = r.damage;
        m.line1 = r.name;
        m.coin = r.coin;
        m.traffic = false;
        Config.AllMissions.push_back(std::move(m));
    }
    // Runs only once the list is complete, since a growing vector may move its elements. Row ids
    // start at 1, so a saved id of 0 matches nothing and the pointer stays null.
    for (const OneMission& m : Config.AllMissions) {
        if (m.Id == currentId) Config.currentMISSION = &m;
    }
}
