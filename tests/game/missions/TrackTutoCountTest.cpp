#include "game/missions/TrackTutoCount.h"

#include "MissionTestSupport.h"

namespace {

using missions_test::MissionTest;

TEST_F(MissionTest, TrackHintShowsOnTheFirstTwoRunsCountedOnDisk) {
    const bool want[] = {true, true, false, false};
    for (size_t run = 0; run < std::size(want); ++run) {
        newEngine();  // each run may be the first of a new launch: only the disk remembers
        EXPECT_EQ(TrackTutoCount::TakeShowing(eng->store()), want[run]) << "run " << run + 1;
        EXPECT_EQ(onDisk()->getInt("tutorial", 0), std::min<int>(static_cast<int>(run) + 1, 2)) << "run " << run + 1;
    }
}

}  // namespace
