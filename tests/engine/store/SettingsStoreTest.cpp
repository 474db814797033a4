#include "engine/store/SettingsStore.h"

#include "engine/LogCapture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& tag) {
        path = fs::temp_directory_path() / ("vantorra-store-" + tag + "-" + std::to_string(getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
};

float floatFor(int k) {
    // Odd bit patterns, so "bit for bit" means something.
    std::uint32_t bits = 0x3f800000u ^ (static_cast<std::uint32_t>(k) * 2654435761u & 0x007fffffu);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(SettingsStore, RoundTripsTypesExactlyAndReadsWrongTypesAsDefault) {
    TempDir dir("types");
    {
        auto s = SettingsStore::open(dir.path.string());
        ASSERT_TRUE(s->persistent());
        s->setInt("coins", 2147483647);
        s->setFloat("smokecolor-r", floatFor(7));
        s->setString("secfirstlaunch", "大师 'quoted'; DROP TABLE settings; --");
        s->setInt("car'); DELETE FROM settings; --", 3);
        s->setInt("gone", 1);
        ASSERT_TRUE(s->save());
        s->deleteKey("gone");
        ASSERT_TRUE(s->save());
    }
    auto s = SettingsStore::open(dir.path.string());
    EXPECT_EQ(s->getInt("coins", 0), 2147483647);
    float f = s->getFloat("smokecolor-r", 0.0f);
    EXPECT_EQ(std::memcmp(&f, &(const float&)floatFor(7), sizeof f), 0);
    EXPECT_EQ(s->getString("secfirstlaunch", ""), "大师 'quoted'; DROP TABLE settings; --");
    EXPECT_EQ(s->getInt("car'); DELETE FROM settings; --", 0), 3);
    EXPECT_FALSE(s->hasKey("gone"));
    // Wrong types read as the default.
    EXPECT_EQ(s->getInt("smokecolor-r", 5), 5);
    EXPECT_EQ(s->getFloat("coins", 1.5f), 1.5f);
    EXPECT_EQ(s->getString("coins", "x"), "x");
    EXPECT_EQ(s->getInt("missing", 42), 42);
    s->deleteAll();
    ASSERT_TRUE(s->save());
    EXPECT_FALSE(SettingsStore::open(dir.path.string())->hasKey("coins"));
}

TEST(SettingsStore, CorruptFilesAreMovedAsideAndTheGameStartsOnDefaults) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"garbage", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(5000, '\x5a'); }},
        {"truncated",
         [](const fs::path& p) {
             {
                 auto s = SettingsStore::open(p.parent_path().string());
                 for (int i = 0; i < 400; ++i) s->setString("k" + std::to_string(i), std::string(200, 'v'));
                 ASSERT_TRUE(s->save());
             }
             fs::remove(p.string() + "-wal");
             fs::remove(p.string() + ".bak");  // no good copy either
             fs::resize_file(p, fs::file_size(p) / 3);
         }},
        {"empty header", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "SQLite format 3"; }},
    };
    for (const Case& c : cases) {
        TempDir dir(std::string("corrupt-") + c.name);
        fs::path file = dir.path / "settings.db";
        c.damage(file);
        auto s = SettingsStore::open(dir.path.string());
        EXPECT_TRUE(s->persistent()) << c.name;
        EXPECT_FALSE(s->movedAsidePath().empty()) << c.name;
        EXPECT_TRUE(fs::exists(s->movedAsidePath())) << c.name << ": the damaged file is kept";
        EXPECT_EQ(s->getInt("coins", 0), 0) << c.name;
        EXPECT_FALSE(s->restoredFromBackup()) << c.name;
        s->setInt("coins", 5);
        EXPECT_TRUE(s->save()) << c.name;
        EXPECT_EQ(SettingsStore::open(dir.path.string())->getInt("coins", 0), 5) << c.name;
    }
}

// Every save leaves a copy beside the file: when the file is found damaged at the next start,
// the copy of the last save takes its place (once, told once), whatever damaged the file; a copy
// that is damaged as well is kept aside too and the game starts on defaults.
TEST(SettingsStore, ADamagedFileIsReplacedByTheCopyOfTheLastSave) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool copyDamaged;
    };
    const Case cases[] = {
        {"truncated", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 3); }, false},
        {"overwritten", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(5000, '\x5a'); }, false},
        {"copy damaged too",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << std::string(5000, '\x5a');
             std::ofstream(p.string() + ".bak", std::ios::binary) << "SQLite format 3";
         },
         true},
    };
    for (const Case& c : cases) {
        TempDir dir(std::string("restore-") + c.name);
        const fs::path file = dir.path / "settings.db";
        {
            auto s = SettingsStore::open(dir.path.string());
            for (int i = 0; i < 300; ++i) s->setString("k" + std::to_string(i), std::string(100, 'v'));
            s->setInt("coins", 1200);
            ASSERT_TRUE(s->save());
            s->setInt("coins", 1800);  // the last save is what comes back
            s->setInt("star-5", 1);
            ASSERT_TRUE(s->save());
            EXPECT_TRUE(fs::is_regular_file(s->backupPath())) << c.name;
        }
        for (const char* side : {"-wal", "-shm"}) fs::remove(file.string() + side);
        c.damage(file);
        auto s = SettingsStore::open(dir.path.string());
        ASSERT_TRUE(s->persistent()) << c.name;
        EXPECT_TRUE(fs::exists(s->movedAsidePath())) << c.name << ": the damaged file is kept";
        EXPECT_EQ(s->restoredFromBackup(), !c.copyDamaged) << c.name;
        EXPECT_EQ(s->takeRestoredNotice(), !c.copyDamaged) << c.name;
        EXPECT_FALSE(s->takeRestoredNotice()) << c.name << ": told once";
        EXPECT_EQ(s->getInt("coins", 0), c.copyDamaged ? 0 : 1800) << c.name;
        EXPECT_EQ(s->getInt("star-5", 0), c.copyDamaged ? 0 : 1) << c.name;
        EXPECT_EQ(s->getString("k299", ""), c.copyDamaged ? "" : std::string(100, 'v')) << c.name;
        // Play goes on from there, and the next start finds a sound file.
        s->setInt("coins", 2000);
        ASSERT_TRUE(s->save()) << c.name;
        s.reset();
        auto next = SettingsStore::open(dir.path.string());
        EXPECT_FALSE(next->restoredFromBackup()) << c.name;
        EXPECT_TRUE(next->movedAsidePath().empty()) << c.name;
        EXPECT_EQ(next->getInt("coins", 0), 2000) << c.name;
    }
}

TEST(SettingsStore, UnwritableFolderRunsInMemory) {
    TempDir dir("readonly");
    std::ofstream(dir.path / "afile") << "x";
    // A folder below a regular file can be made by nobody, root included.
    auto s = SettingsStore::open((dir.path / "afile" / "data").string());
    EXPECT_FALSE(s->persistent());
    s->setInt("coins", 9);
    EXPECT_FALSE(s->save()) << "nothing was written: the save must not say it was";
    EXPECT_TRUE(s->failing());
    EXPECT_TRUE(s->pending());
    EXPECT_EQ(s->getInt("coins", 0), 9);

    if (geteuid() != 0) {
        // An existing store in a folder that became read-only is still read.
        {
            auto w = SettingsStore::open(dir.path.string());
            w->setInt("coins", 77);
            ASSERT_TRUE(w->save());
        }
        fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
        auto r = SettingsStore::open(dir.path.string());
        EXPECT_FALSE(r->persistent());
        EXPECT_EQ(r->getInt("coins", 0), 77);
        fs::permissions(dir.path, fs::perms::owner_all);
    }
}

// Another process (a second game, a backup tool) holding the write lock once stalled every save
// for 2 s. A save now fails at once, keeps its changes, says so, and is retried on a later frame;
// a report that waits for the commit comes only then.
TEST(SettingsStore, ALockHeldElsewhereFailsASaveAtOnceAndARetryWritesIt) {
    TempDir dir("locked");
    auto s = SettingsStore::open(dir.path.string());
    ASSERT_TRUE(s->persistent());
    int failures = 0, reported = 0;
    s->setFailureHandler([&] { ++failures; });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "settings.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    test::LogCapture logs;
    for (int i = 1; i <= 3; ++i) {
        s->setInt("coins", 100 * i);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(s->save());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(ms, 50.0) << "save " << i << " waited for the lock";
    }
    s->whenSaved([&] { ++reported; });
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(logs.lines.size(), 1u) << "one line for a lasting fault, not one per save";
    EXPECT_EQ(reported, 0);
    s->retry(0.5);  // too soon after the last failure: no attempt
    EXPECT_EQ(failures, 3);
    s->retry(10.0);  // due, still locked
    EXPECT_EQ(failures, 4);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    s->retry(10.5);
    EXPECT_EQ(failures, 4) << "retries back off";
    s->retry(60.0);
    EXPECT_FALSE(s->failing());
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(SettingsStore::open(dir.path.string())->getInt("coins", 0), 300);
    s->whenSaved([&] { ++reported; });
    EXPECT_EQ(reported, 2) << "nothing pending: at once";
}

// The child saves in a loop and reports each save that returned on a pipe; the parent waits for a
// number of reports, then a few microseconds more, kills it with SIGKILL, reopens the store and
// checks every reported save is there, whole. Counting reports (not wall time) makes the moments
// land mid-save on a slow machine as on a fast one.
struct KillOutcome {
    long confirmed = -1;
    long found = -1;
    std::string problem;
};

KillOutcome killDuringSaves(const fs::path& dir, int savesBeforeKill, int delayUs) {
    KillOutcome out;
    int fds[2];
    if (pipe(fds) != 0) return {-1, -1, "pipe failed"};
    long start = SettingsStore::open(dir.string())->getInt("counter", 0) + 1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        auto s = SettingsStore::open(dir.string());
        for (long k = start;; ++k) {
            s->setInt("counter", static_cast<int>(k));
            s->setFloat("f", floatFor(static_cast<int>(k)));
            s->setString("s", "value-" + std::to_string(k));
            s->setInt("k" + std::to_string(k), static_cast<int>(k));
            if (!s->save()) _exit(3);
            if (write(fds[1], &k, sizeof k) != sizeof k) _exit(4);
        }
    }
    close(fds[1]);
    long k;
    for (int seen = 0; seen < savesBeforeKill && read(fds[0], &k, sizeof k) == sizeof k; ++seen) out.confirmed = k;
    usleep(static_cast<useconds_t>(delayUs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(fds[0], &k, sizeof k) == sizeof k) out.confirmed = k;
    close(fds[0]);
    if (WIFEXITED(status)) return {out.confirmed, -1, "child exited with " + std::to_string(WEXITSTATUS(status))};

    auto s = SettingsStore::open(dir.string());
    if (!s->movedAsidePath().empty()) return {out.confirmed, -1, "store was found corrupt"};
    out.found = s->getInt("counter", 0);
    if (out.found < out.confirmed) out.problem = "a confirmed save is missing";
    if (out.found >= start) {
        // The newest save is whole: all its keys come from the same transaction.
        float f = s->getFloat("f", 0.0f);
        float want = floatFor(static_cast<int>(out.found));
        if (std::memcmp(&f, &want, sizeof f) != 0) out.problem = "float not bit-identical";
        if (s->getString("s", "") != "value-" + std::to_string(out.found)) out.problem = "string from another save";
    }
    for (long j = start; j <= out.confirmed; ++j) {
        if (s->getInt("k" + std::to_string(j), -1) != j) {
            out.problem = "key k" + std::to_string(j) + " lost";
            break;
        }
    }
    return out;
}

TEST(SettingsStore, EverySaveThatReturnedSurvivesSigkill) {
    // Moments from "while the child opens the store" to "after dozens of saves", each with a
    // random few hundred microseconds on top so the kill falls anywhere inside a save.
    struct Moment {
        int saves;
        int delayUs;
    };
    const Moment moments[] = {{0, 0}, {0, 300}, {1, 0}, {1, 100}, {2, 50}, {3, 200}, {5, 0}, {8, 150}, {20, 0}, {40, 80}};
    const int trialsPerMoment = 21;  // 210 kills in all
    int trials = 0, withSaves = 0, wantSaves = 0;
    std::mt19937 jitter(1234);
    for (const Moment& m : moments) {
        TempDir dir("kill-" + std::to_string(m.saves) + "-" + std::to_string(m.delayUs));
        for (int t = 0; t < trialsPerMoment; ++t) {
            int delay = m.delayUs + static_cast<int>(jitter() % 300);
            KillOutcome o = killDuringSaves(dir.path, m.saves, delay);
            ++trials;
            if (o.confirmed > 0) ++withSaves;
            if (m.saves > 0) ++wantSaves;
            ASSERT_TRUE(o.problem.empty()) << m.saves << " saves + " << delay << "us: " << o.problem << " (confirmed "
                                           << o.confirmed << ", found " << o.found << ")";
        }
    }
    EXPECT_GE(trials, 200);
    EXPECT_GE(withSaves, wantSaves) << "the kills must land in the middle of saving";
}

}  // namespace
