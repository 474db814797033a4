#include "game/core/SettingsKeys.h"
#include "game/missions/StarsMain.h"
#include "game/missions/StarsOne.h"
#include "game/drive/WinGui.h"

#include "KillChild.h"
#include "MissionTestSupport.h"

#include <random>

namespace {

using missions_test::killChildAt;
using missions_test::KillOutcome;
using missions_test::Mark;
using missions_test::MissionTest;

// What the store holds before and after one payout, key by key.
struct Snapshot {
    int coins, flag, count;
    bool operator==(const Snapshot&) const = default;
};

struct Payout {
    const char* name;
    Snapshot before, after;
    // In the child: set up the game on the store in `dir`, mark, pay, mark.
    std::function<void(const std::string& dir, const Mark&)> pay;
    std::function<Snapshot(const engine::SettingsStore&)> read;
};

void quietChild() {
    engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    Config = ConfigState{};
    InitMissions::setAllMissions();
}

std::unique_ptr<engine::Engine> childEngine(const std::string& dir) {
    engine::EngineDef def;
    def.dataDir = dir;
    auto eng = std::make_unique<engine::Engine>(def);
    eng->scenes().add("FreeFlight", [](engine::Scene&) {});
    eng->scenes().load("FreeFlight");
    return eng;
}

// Builds the city's stars with star 5 still to find; returns it.
StarsOne& buildStars(engine::Scene& scene) {
    engine::Scene::Batch batch(scene);
    scene.createObject("Player").setTag("Player");
    engine::Object& main = scene.createObject("MainStars");
    main.addComponent<StarsMain>();
    StarsOne& star = scene.createObject("Star5", &main).addComponent<StarsOne>();
    star.ID = 5;
    return star;
}

const Payout kWin{
    "win of mission 1 with 3 stars",
    {1000, 1, 0},
    {1600, 3, 1},
    [](const std::string& dir, const Mark& mark) {
        quietChild();
        auto eng = childEngine(dir);
        Config.COINS = SettingsKeys::coins.read(eng->store());
        Config.currentMISSION = &Config.AllMissions[0];
        Config.winNbStar = 3;
        WinGui& win = eng->scene()->createObject("WinBox").addComponent<WinGui>();
        mark();
        win.showWin(true);
        mark();
    },
    [](const engine::SettingsStore& s) {
        return Snapshot{s.getInt("coins", -1), s.getInt("mission_1", 0), s.getInt("achiev1", 0)};
    },
};

const Payout kStar{
    "bonus star 5",
    {1000, 0, 2},
    {11000, 1, 3},
    [](const std::string& dir, const Mark& mark) {
        quietChild();
        auto eng = childEngine(dir);
        Config.COINS = SettingsKeys::coins.read(eng->store());
        StarsOne& star = buildStars(*eng->scene());
        eng->frame(1.0 / 60.0);
        engine::Object* player = eng->scene()->find("Player");
        mark();
        eng->scene()->dispatchTrigger(star.object(), *player, 0);
        mark();
    },
    [](const engine::SettingsStore& s) {
        return Snapshot{s.getInt("coins", -1), s.getInt("star-5", 0), s.getInt("findstars", 0)};
    },
};

void writeBefore(const std::string& dir, const Payout& p) {
    auto s = engine::SettingsStore::open(dir);
    s->deleteAll();
    s->setInt("coins", p.before.coins);
    if (&p == &kWin) {
        s->setInt("mission_1", p.before.flag);
    } else {
        s->setInt("findstars", p.before.count);
    }
    ASSERT_TRUE(s->save());
}

TEST_F(MissionTest, AKilledGameKeepsAWholePayoutOrNoneOfIt) {
    // Moments: after the child is ready to pay plus a delay (before, or somewhere inside, the one
    // save), and right after the payment returned.
    struct Moment {
        int marks;
        int delayUs;
        int trials;
    };
    const Moment moments[] = {{1, 0, 6}, {1, 40, 4}, {1, 80, 4}, {1, 150, 4}, {1, 250, 4}, {1, 400, 4}, {1, 800, 3}, {2, 0, 4}, {2, 500, 2}};
    std::mt19937 jitter(99);
    for (const Payout* p : {&kWin, &kStar}) {
        int none = 0, whole = 0;
        for (const Moment& m : moments) {
            for (int t = 0; t < m.trials; ++t) {
                writeBefore(dir.path.string(), *p);
                const int delay = m.delayUs + (m.delayUs ? static_cast<int>(jitter() % 40) : 0);
                const KillOutcome o = killChildAt([&](const Mark& mark) { p->pay(dir.path.string(), mark); },
                                                  m.marks, delay);
                ASSERT_TRUE(o.killed) << p->name << ": the child died on its own";
                const Snapshot got = p->read(*onDisk());
                const bool isNone = got == p->before, isWhole = got == p->after;
                ASSERT_TRUE(isNone || isWhole) << p->name << ", " << m.marks << " marks + " << delay
                                               << "us: coins " << got.coins << ", flag " << got.flag << ", count "
                                               << got.count;
                if (o.marks >= 2) {
                    EXPECT_TRUE(isWhole) << p->name << ": a payment that returned is on disk";
                }
                none += isNone;
                whole += isWhole;
            }
        }
        EXPECT_GT(none, 0) << p->name << ": some kills must come before the save";
        EXPECT_GT(whole, 0) << p->name;
    }
}

TEST_F(MissionTest, AStarPaidBeforeAKillIsNotPaidAgainByTheNextGame) {
    for (int marks : {1, 2}) {
        writeBefore(dir.path.string(), kStar);
        killChildAt([&](const Mark& mark) { kStar.pay(dir.path.string(), mark); }, marks, 0);
        const bool paidBefore = kStar.read(*onDisk()) == kStar.after;

        newEngine();
        Config.COINS = eng->store().getInt("coins", 0);
        StarsOne& star = buildStars(scene());
        eng->frame(kFrame);
        scene().dispatchTrigger(star.object(), *scene().find("Player"), 0);
        EXPECT_EQ(kStar.read(*onDisk()), kStar.after) << (paidBefore ? "paid before the kill" : "paid now");
        EXPECT_EQ(Config.COINS, kStar.after.coins) << "paid exactly once";
    }
}

}  // namespace
