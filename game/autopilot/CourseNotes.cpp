#include "game/autopilot/CourseNotes.h"

namespace {

// Index: mission spot - 1.
constexpr const char* kNotes[8] = {
    "",  // 1 docks
    "",  // 2 speed
    "",  // 3 mountain
    "",  // 4 car park
    "",  // 5 church
    "",  // 6 home
    "",  // 7 forest
    "",  // 8 bridge
};

}  // namespace

const char* CourseNotes::forSpot(int spot) {
    return spot >= 1 && spot <= 8 ? kNotes[spot - 1] : "";
}
