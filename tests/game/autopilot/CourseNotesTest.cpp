// The course notes: the shipped text reads cleanly and gives each course its own settings; a line
// that cannot be read is named with its line number and skipped, and the rest still count.
#include "game/autopilot/CourseNotes.h"

#include "content/autopilot/CourseNotesText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CourseNotes, TheGamesNotesReadCleanlyAndSetEachCoursesOwnSettings) {
    const CourseNotes notes = CourseNotes::parse(content::courseNotesText(), content::kCourseNotesFile);
    for (const std::string& p : notes.problems()) ADD_FAILURE() << p;
    const PilotTuning general;
    PilotTuning docks, speed;
    notes.applyTo(1, docks);
    notes.applyTo(2, speed);
    EXPECT_EQ(docks.describe(), general.describe()) << "the docks drive on the general settings";
    EXPECT_EQ(speed.fitLine, 1.0f);
    EXPECT_EQ(speed.lookaheadPerMps, 0.4253f);
    EXPECT_EQ(speed.lookaheadBaseM, general.lookaheadBaseM) << "what a note leaves out stays general";
    PilotTuning outside;
    notes.applyTo(0, outside);
    notes.applyTo(9, outside);
    EXPECT_EQ(outside.describe(), general.describe());
}

TEST(CourseNotes, EachBadLineIsNamedAndSkipped) {
    const char* text =
        "# notes\n"                  // 1
        "top = 30\n"                 // 2: before any block
        "[spot 2 speed]\n"           // 3
        "slip = 18   # a comment\n"  // 4: good
        "slipp = 3\n"                // 5
        "grip = fast\n"              // 6
        "grip =\n"                   // 7
        "flick\n"                    // 8
        "slip = 20\n"                // 9: twice
        "  top=31  \r\n"             // 10: good, spaces and CR
        "[spot 9 nowhere]\n"         // 11
        "grip = 6\n"                 // 12: skipped with its block, not reported again
        "[spot 2 again]\n"           // 13
        "[spot 3]\n"                 // 14: the name may be left out
        "grip = 4.5\n";              // 15
    const CourseNotes notes = CourseNotes::parse(text, "notes.txt");
    const std::vector<std::string> expected = {
        "notes.txt:2: a setting before any [spot N name] block",
        "notes.txt:5: no setting is called 'slipp'",
        "notes.txt:6: grip: 'fast' is not a number",
        "notes.txt:7: grip: '' is not a number",
        "notes.txt:8: 'flick' is not name = value",
        "notes.txt:9: slip is set twice for spot 2",
        "notes.txt:11: a block starts with [spot N name], N 1-8 (got '[spot 9 nowhere]')",
        "notes.txt:13: spot 2 has a second block",
    };
    EXPECT_EQ(notes.problems(), expected);
    const PilotTuning general;
    PilotTuning speed, mountain;
    notes.applyTo(2, speed);
    notes.applyTo(3, mountain);
    EXPECT_EQ(speed.slipTargetDeg, 18.0f);
    EXPECT_EQ(speed.topSpeedMps, 31.0f);
    EXPECT_EQ(speed.gripLateralMps2, general.gripLateralMps2);
    EXPECT_EQ(mountain.gripLateralMps2, 4.5f);
}

}  // namespace
