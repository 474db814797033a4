// The autopilot's settings: one row of the table per field, trials read back exactly what the
// verdict writes, and a bad trial says what was wrong instead of quietly doing nothing.
#include "game/autopilot/PilotTuning.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(PilotTuning, EveryFieldHasOneRowWithItsGeneralValue) {
    const PilotTuning general;
    std::set<std::string> names;
    std::set<const float*> fields;
    for (const PilotSetting& s : PilotTuning::settings()) {
        EXPECT_TRUE(names.insert(s.name).second) << "two rows named " << s.name;
        EXPECT_TRUE(fields.insert(&(general.*s.field)).second) << s.name << " shares its field with another row";
        EXPECT_EQ(general.*s.field, s.general) << s.name;
        EXPECT_LE(s.low, s.high) << s.name;
        EXPECT_EQ(PilotTuning::find(s.name), &s) << s.name;
    }
    EXPECT_EQ(PilotTuning::find("lookahead"), nullptr);
}

TEST(PilotTuning, SettingsReadBackExactly) {
    // What describe() writes, override() reads back exactly (trials and notes are in that form).
    PilotTuning moved;
    moved.steadySlipDeg = 17.25f;
    moved.topSpeedMps = 31.5f;
    moved.holdBaseRad = -0.02603f;
    PilotTuning read;
    EXPECT_TRUE(read.override(moved.describe()).empty());
    EXPECT_EQ(read.describe(), moved.describe());
    EXPECT_EQ(read.steadySlipDeg, 17.25f);
    EXPECT_EQ(read.holdBaseRad, -0.02603f);
}

TEST(PilotTuning, ABadItemIsReportedAndTheRestStillSet) {
    const struct {
        const char* trial;
        const char* problem;  // empty: none
    } cases[] = {
        {"slip=18,top=30", ""},
        {",slip=18,,top=30,", ""},
        {"slip=18,slipp=30", "no setting is called 'slipp'"},
        {"slip=18,top=fast", "'top=fast': the value is not a number"},
        {"slip=18,top=", "'top=': the value is not a number"},
        {"slip=18,top=30km", "'top=30km': the value is not a number"},
        {"slip=18,top", "'top' is not name=value"},
    };
    for (const auto& c : cases) {
        PilotTuning t;
        const std::vector<std::string> problems = t.override(c.trial);
        EXPECT_EQ(t.slipTargetDeg, 18.0f) << c.trial;
        if (*c.problem) {
            ASSERT_EQ(problems.size(), 1u) << c.trial;
            EXPECT_EQ(problems[0], c.problem) << c.trial;
            EXPECT_EQ(t.topSpeedMps, PilotTuning{}.topSpeedMps) << c.trial;
        } else {
            EXPECT_TRUE(problems.empty()) << c.trial << ": " << problems[0];
            EXPECT_EQ(t.topSpeedMps, 30.0f) << c.trial;
        }
    }
}

}  // namespace
