/*
 * Tests that a recorded run survives storage and that the right run is kept as a mission's best.
 * drive() builds a made-up run in memory, stamped with the current simulation version so that it
 * can be loaded again; the tests save it, read it back and compare frames, points or the kept
 * file. The recording tests look at what add() and frame() do to a frame's values, the file tests
 * at which files load, which run stays the best and what a stopped save leaves behind. Tests that
 * touch the disk work in a Dir of their own.
 */
#include "game/car/RunFiles.h"
#include "game/car/RunRecording.h"
#include "game/core/SimulationVersion.h"

#include "../missions/KillChild.h"

#include "engine/LogCapture.h"
#include "engine/store/RecordFile.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh scratch folder. The constructor clears what an earlier process left under the same name,
// and the destructor removes the folder also when a failed ASSERT returns early. The process id
// keeps test processes running side by side apart; two Dirs alive in one process need different
// tags, or the second wipes the first.
struct Dir {
    fs::path path;
    explicit Dir(const char* tag) : path(fs::temp_directory_path() / (std::string("vantorra-run-") + tag + "-" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Dir() { fs::remove_all(path); }
    std::string str() const { return path.string(); }
};

// Compares bytes, not values: 0.0 and -0.0 differ here, and a NaN matches itself when its bits do,
// both the opposite of ==.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Floats go through the bitwise overload one by one, so padding inside RunFrame takes no part, as
// it would in a memcmp of the whole struct.
bool sameBits(const RunFrame& a, const RunFrame& b) {
    bool same = a.lights == b.lights && a.drifting == b.drifting && a.points == b.points && sameBits(a.progress, b.progress);
    for (int i = 0; i < 3; ++i) same = same && sameBits(a.position[i], b.position[i]);
    for (int i = 0; i < 4; ++i) same = same && sameBits(a.rotation[i], b.rotation[i]);
    for (size_t w = 0; w < 4; ++w) {
        same = same && sameBits(a.wheels[w].compression, b.wheels[w].compression) && sameBits(a.wheels[w].steerDeg, b.wheels[w].steerDeg) &&
            sameBits(a.wheels[w].spinDeg, b.wheels[w].spinDeg) && sameBits(a.wheels[w].smoke, b.wheels[w].smoke);
    }
    return same;
}

// A drifting car on a long curve at up to 50 m/s: spinning wheels, lights, smoke, a sign flip of its
// rotation now and then (what the physics may hand over), for `seconds`.
RunRecording drive(float seconds, int mission = 3, bool won = true, int points = 5000, float timeLeft = 20.0f) {
    RunRecording r;
    // Loading checks this against the version the caller expects; the foreign file further down
    // differs from the good one in this field alone.
    r.simulation = SimulationVersion();
    r.mission = mission;
    r.car = 4;
    r.tire = 2;
    r.smoke = {0.2f, 0.5f, 0.9f};
    r.won = won;
    r.points = points;
    r.timeLeft = timeLeft;
    // One frame per 0.02 s: 150 s give 7500 frames, 1 s gives 50.
    const int steps = static_cast<int>(seconds / 0.02f);
    float heading = 0.0f, spin = 0.0f;
    glm::vec3 pos{-1200.0f, 40.0f, -1100.0f};
    for (int i = 0; i < steps; ++i) {
        const float t = static_cast<float>(i) * 0.02f;
        const float speed = 20.0f + 30.0f * std::sin(t * 0.1f) * std::sin(t * 0.1f);
        heading += 0.02f * 0.4f * std::sin(t * 0.3f);
        pos += glm::vec3(std::sin(heading), 0.01f * std::cos(t), std::cos(heading)) * speed * 0.02f;
        // speed / 0.33 is the wheel's turn in radians per second, then scaled to one step and to
        // degrees. At 50 m/s that is about 174 degrees a frame, just under half a turn, so the
        // shorter way round between two frames is still the true direction. fmod makes the angle
        // jump back at 360, as in the wrap case tested below.
        spin = std::fmod(spin + speed / 0.33f * 0.02f * 57.2958f, 360.0f);
        RunFrame f;
        f.position = pos;
        f.rotation = glm::angleAxis(heading, glm::vec3(0, 1, 0)) * glm::angleAxis(0.05f * std::sin(t), glm::vec3(0, 0, 1));
        if (i % 97 == 0) f.rotation = -f.rotation;
        for (size_t w = 0; w < 4; ++w) {
            f.wheels[w] = {0.08f + 0.02f * std::sin(t * 3.0f + static_cast<float>(w)), w < 2 ? 20.0f * std::sin(t) : 0.0f, spin,
                           w >= 2 && std::sin(t * 0.5f) > 0.3f ? 0.7f : 0.0f};
        }
        // Switches every 500 frames, or 10 s, starting with off, so the runs of a few seconds
        // never have their lights on.
        f.lights = (i / 500) % 2 == 1;
        f.drifting = std::sin(t * 0.5f) > 0.3f;
        f.points = i * 3;
        f.progress = static_cast<float>(i) / 100.0f;
        r.add(f);
    }
    return r;
}

TEST(RunRecording, SavedRunReadsBackToTheLastBitAndStaysSmall) {
    Dir d("roundtrip");
    const RunRecording run = drive(150.0f);
    const std::string path = d.str() + "/a.run";
    ASSERT_TRUE(run.save(path));
    const auto size = fs::file_size(path);
    EXPECT_LT(size, 1u << 20) << "a 150 s run is " << size << " bytes";
    auto back = RunRecording::load(path, SimulationVersion());
    ASSERT_TRUE(back) << back.error().message;
    const RunRecording& b = back.value();
    EXPECT_EQ(b.mission, 3);
    EXPECT_EQ(b.car, 4);
    EXPECT_EQ(b.tire, 2);
    EXPECT_NEAR(b.smoke.z, 0.9f, 1e-3f);
    EXPECT_TRUE(b.won);
    EXPECT_EQ(b.points, 5000);
    EXPECT_FLOAT_EQ(b.timeLeft, 20.0f);
    ASSERT_EQ(b.frames(), run.frames());
    // Both sides come out of frame(), so this compares what add() kept with what the file gave
    // back, not with the values that were driven.
    for (size_t i = 0; i < run.frames(); ++i) ASSERT_TRUE(sameBits(run.frame(i), b.frame(i))) << "frame " << i;
}

TEST(RunRecording, StoredFramesStayWithinTheirQuantumOfTheDrive) {
    RunRecording r;
    RunFrame f;
    f.position = {1234.5678f, -3.21f, 0.0004f};
    f.rotation = glm::normalize(glm::quat(0.3f, -0.5f, 0.7f, 0.1f));
    f.wheels[1] = {0.1234f, -33.33f, 359.9f, 0.55f};
    f.points = 12345;
    f.progress = 7.25f;
    r.add(f);
    f.rotation = -f.rotation;           // the same rotation
    f.wheels[1].spinDeg = 0.1f + 0.0f;  // past the wrap: +0.2 degrees, not -359.8
    r.add(f);
    const RunFrame a = r.frame(0), b = r.frame(1);
    EXPECT_NEAR(a.position.x, 1234.5678f, 0.0005f);
    EXPECT_NEAR(a.position.z, 0.0f, 0.0005f);
    EXPECT_LT(engine::quat::angle(a.rotation, glm::normalize(glm::quat(0.3f, -0.5f, 0.7f, 0.1f))), 0.01f);
    EXPECT_NEAR(a.wheels[1].steerDeg, -33.33f, 0.05f);
    EXPECT_NEAR(a.wheels[1].smoke, 0.55f, 0.005f);
    // 359.9 followed by 0.1 must read back as a step of about +0.2. The tolerance leaves room for
    // rounding in both angles.
    EXPECT_NEAR(b.wheels[1].spinDeg - a.wheels[1].spinDeg, 0.2f, 0.11f);
    // The second rotation went in negated, which taken as it is would give a product near -1. Near
    // +1 means that neighbouring frames are stored with the same sign.
    EXPECT_GT(glm::dot(a.rotation, b.rotation), 0.999f);
    EXPECT_EQ(a.points, 12345);
    EXPECT_EQ(r.pointsAtProgress(7.0f), 12345);
}

TEST(RunRecording, PointsAtACoursePositionAreThoseOfTheFirstFrameThere) {
    RunRecording r;
    RunFrame f;
    for (int i = 0; i < 10; ++i) {
        f.progress = static_cast<float>(i / 2);  // 0 0 1 1 2 2 ...
        f.points = i * 10;
        r.add(f);
    }
    struct Case {
        float progress;
        int points;
    };
    // 0.5 falls between frames, so the first one past it answers: i = 2, progress 1, 20 points.
    // 1.0 is shared by i = 2 and 3 and gets the earlier one's 20, not 30. 9.0 is past the last
    // frame's 4, so the last points, 90, come back.
    for (const Case c : {Case{0.0f, 0}, Case{0.5f, 20}, Case{1.0f, 20}, Case{4.0f, 80}, Case{9.0f, 90}}) {
        EXPECT_EQ(r.pointsAtProgress(c.progress), c.points) << c.progress;
    }
}

TEST(RunFiles, DamagedForeignAndOversizedFilesAreRefusedWithOneLine) {
    Dir d("refuse");
    const std::string good = d.str() + "/good.run";
    ASSERT_TRUE(drive(5.0f).save(good));
    std::ifstream in(good, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // path is returned.
    auto put = [&](const std::string& name, const std::vector<char>& b) {
        std::ofstream(d.str() + "/" + name, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
        return d.str() + "/" + name;
    };
    RunRecording foreign = drive(5.0f);
    foreign.simulation = "0123456789abcdef";
    ASSERT_TRUE(foreign.save(d.str() + "/foreign.run"));
    engine::RecordFile newer = drive(1.0f).toFile();
    newer.version = RunRecording::kFormat + 1;
    ASSERT_TRUE(engine::RecordFile::write(d.str() + "/newer.run", newer));
    engine::RecordFile badHeader = drive(1.0f).toFile();
    badHeader.set("car", "four");
    ASSERT_TRUE(engine::RecordFile::write(d.str() + "/header.run", badHeader));
    auto flipped = bytes;
    // A single changed bit leaves the length as it was, so a size check alone cannot notice it.
    flipped[flipped.size() - 40] ^= 0x01;
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"corrupt", put("corrupt.run", flipped)},
        {"truncated", put("cut.run", {bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)})},
        {"foreign simulation version", d.str() + "/foreign.run"},
        {"newer format", d.str() + "/newer.run"},
        {"damaged header", d.str() + "/header.run"},
        {"oversized", put("big.run", std::vector<char>(RunRecording::kMaxBytes + 1, 'V'))},
    };
    for (const Case& c : cases) {
        // A new capture for each case, made after all the files were written, so the count covers
        // this one load.
        test::LogCapture log;
        EXPECT_FALSE(RunFiles::Load(c.path)) << c.name;
        EXPECT_EQ(log.lines.size(), 1u) << c.name;
    }
    test::LogCapture log;
    EXPECT_TRUE(RunFiles::Load(good));
    EXPECT_FALSE(RunFiles::Load(d.str() + "/none.run"));
    EXPECT_TRUE(log.lines.empty()) << "a missing best is no fault";
}

// A loss never replaces the best. Between wins, points decide first and time left second, and a
// full tie keeps the old run: 5001 points with 1 s left beat 5000 with 20 s, while 4999 with 60 s
// do not.
TEST(RunFiles, TheBestIsReplacedOnlyByABetterWin) {
    struct Case {
        const char* name;
        bool won;
        int points;
        float timeLeft;
        bool replaces;
    };
    // Against a kept best: a win of 5000 points with 20 s left.
    const Case cases[] = {
        {"a loss with more points", false, 9000, 30.0f, false},
        {"a win with fewer points", true, 4999, 60.0f, false},
        {"a win as good but slower", true, 5000, 19.0f, false},
        {"the same win again", true, 5000, 20.0f, false},
        {"a win as good but faster", true, 5000, 21.0f, true},
        {"a win with more points", true, 5001, 1.0f, true},
    };
    for (const Case& c : cases) {
        Dir d("best");
        test::LogCapture quiet;
        ASSERT_TRUE(RunFiles::SaveRun(d.str(), drive(2.0f, 3, true, 5000, 20.0f)));
        const bool best = RunFiles::SaveRun(d.str(), drive(1.0f, 3, c.won, c.points, c.timeLeft));
        EXPECT_EQ(best, c.replaces) << c.name;
        auto kept = RunFiles::LoadBest(d.str(), 3);
        ASSERT_TRUE(kept) << c.name;
        // Where both runs have 5000 points this value is the same either way, and the flag checked
        // above tells them apart.
        EXPECT_EQ(kept->points, c.replaces ? c.points : 5000) << c.name;
        auto last = RunFiles::Load(RunFiles::LastPath(d.str()));
        ASSERT_TRUE(last) << c.name;
        EXPECT_EQ(last->points, c.points) << c.name << ": the last run is always kept";
    }
}

TEST(RunFiles, AnUnreadableBestGivesWayToAWin) {
    Dir d("unreadable");
    test::LogCapture quiet;
    // Nothing has been saved yet, so the folder must be made here; without it the stream below
    // could not open and there would be no unreadable best.
    fs::create_directories(RunFiles::Folder(d.str()));
    std::ofstream(RunFiles::BestPath(d.str(), 3)) << "not a run";
    // The loss comes first, while the bad file is still in place: even then it must not become the
    // best.
    EXPECT_FALSE(RunFiles::SaveRun(d.str(), drive(1.0f, 3, false, 100, 0.0f))) << "a loss is never a best";
    EXPECT_TRUE(RunFiles::SaveRun(d.str(), drive(1.0f, 3, true, 100, 0.0f)));
    EXPECT_TRUE(RunFiles::LoadBest(d.str(), 3));
}

TEST(RunFiles, AKillDuringTheSaveKeepsTheOldBestOrTheNew) {
    Dir d("kill");
    {
        test::LogCapture quiet;
        ASSERT_TRUE(RunFiles::SaveRun(d.str(), drive(3.0f, 3, true, 1000, 10.0f)));
    }
    // The last run's write has three stages, the best's three more: stop the process at each.
    for (int at = 1; at <= 6; ++at) {
        const missions_test::StepOutcome out = missions_test::killChildAtMark(
            [&](const missions_test::Mark& mark) {
                engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
                RunFiles::SaveRun(d.str(), drive(3.0f, 3, true, 2000, 10.0f), mark);
            },
            at);
        ASSERT_TRUE(out.killed) << "stage " << at;
        test::LogCapture log;
        auto best = RunFiles::LoadBest(d.str(), 3);
        ASSERT_TRUE(best) << "stage " << at << ": the best must survive";
        EXPECT_TRUE(log.lines.empty()) << "stage " << at << ": " << (log.lines.empty() ? "" : log.lines[0]);
        // Stages 1 to 5 stop before the new best has taken the old one's place; at stage 6 it is
        // already there.
        EXPECT_EQ(best->points, at < 6 ? 1000 : 2000) << "stage " << at;
        // Put the old best back for the next stage.
        test::LogCapture quiet;
        // Without this the next save would return false: the 1000-point run only ties with the old
        // best, and loses to the 2000 points left by stage 6.
        fs::remove(RunFiles::BestPath(d.str(), 3));
        ASSERT_TRUE(RunFiles::SaveRun(d.str(), drive(3.0f, 3, true, 1000, 10.0f)));
    }
}

}  // namespace
