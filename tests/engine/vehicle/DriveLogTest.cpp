// The documented driving log: the game binary drives the DriveTest scene from the keyboard script
// in docs/ and its JSON lines show the handbrake-flick drift the plot in docs/ was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

TEST(DriveLog, KeyboardHandbrakeFlickScriptHoldsADriftAndLogsEveryStep) {
    std::string cmd = std::string(VANTORRA_BINARY) + " --headless --scene DriveTest --input-script " +
        VANTORRA_SOURCE_DIR + "/docs/drift-drive.txt --json --seconds 16" +
        // A folder of its own: another run holding the default one would refuse this one.
        " --data-dir /tmp/vantorra-drivelog-" + std::to_string(getpid());
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    int lines = 0, run = 0, longest = 0;
    bool sawFields = false;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string l(buf);
        if (l.find("\"event\":\"drive\"") == std::string::npos) continue;
        ++lines;
        sawFields |= l.find("\"slip_rr\":") != std::string::npos && l.find("\"gear\":") != std::string::npos &&
            l.find("\"rpm\":") != std::string::npos && l.find("\"speed_kmh\":") != std::string::npos;
        run = l.find("\"drift\":true") != std::string::npos ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(lines, 800);  // one per physics step of 16 s
    EXPECT_TRUE(sawFields);
    EXPECT_GE(longest, 150) << "a drift of at least 3 s";
}
