/*
 * Checks that a payment survives a sudden death of the process as a whole or not at all. Each
 * payout describes the store before and after, and how to make the payment in a forked child. The
 * parent writes the before state, lets the child pay, kills it at a chosen moment, then reads the
 * store from disk and compares. One test kills after short delays, one at each save in turn, and
 * the last lets a second game run on the store that the killed one left. The before state has to
 * be written again for each child, since the previous one may have paid.
 */
#include "content/assets/PackagedAssets.h"
#include "content/garage/GarageCars.h"
#include "content/garage/GarageContent.h"
#include "content/garage/GarageScene.h"
#include "content/menu/MenuScene.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"
#include "game/garage/CamGarage.h"
#include "game/missions/StarsMain.h"
#include "game/missions/StarsOne.h"
#include "game/drive/WinGui.h"

#include "KillChild.h"
#include "MissionTestSupport.h"

#include "engine/audio/AudioMixer.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using missions_test::killChildAt;
using missions_test::killChildAtMark;
using missions_test::KillOutcome;
using missions_test::Mark;
using missions_test::MissionTest;
using missions_test::StepOutcome;

// What the store holds before and after one payout, key by key.
struct Snapshot {
    // What flag and count stand for depends on the payout: for the win they are the mission's
    // stars and the achievement counter, for the purchase the ownership and the selected car.
    int coins, flag, count;
    // Compares all three values, so a half-made payment, such as coins added without the flag,
    // equals neither before nor after.
    bool operator==(const Snapshot&) const = default;
};

struct Payout {
    const char* name;
    Snapshot before, after;
    // In the child: set up the game on the store in `dir`, mark, pay, mark; with markSaves also a
    // mark after every save the payment makes.
    std::function<void(const std::string& dir, const Mark&, bool markSaves)> pay;
    // Reads coins with a default of -1, so a lost coins key matches neither state.
    std::function<Snapshot(const engine::SettingsStore&)> read;
    // What the device holds before (on a store that was emptied).
    std::function<void(engine::SettingsStore&, const Snapshot&)> write;
};

// A forked child starts with a copy of the parent's memory, so Config is reset here to keep values
// of the test process out of the payment.
void quietChild() {
    engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    Config = ConfigState{};
    InitMissions::setAllMissions();
}

// A game without an audio device on the store in dir, with an empty scene in place of the city.
// Payouts that start in another scene pass loadCity = false and load their own.
std::unique_ptr<engine::Engine> childEngine(const std::string& dir, bool loadCity = true) {
    engine::EngineDef def;
    def.dataDir = dir;
    auto eng = std::make_unique<engine::Engine>(def);
    engine::audio::AudioMixerDef mix;
    mix.openDevice = false;
    eng->addModule(std::make_unique<engine::audio::AudioMixer>(mix));
    eng->scenes().add("FreeFlight", [](engine::Scene&) {});
    if (loadCity) eng->scenes().load("FreeFlight");
    return eng;
}

// From the first mark on, every save of the payment is a mark too.
void markFrom(engine::Engine& eng, const Mark& mark, bool markSaves) {
    // Marking before the observer is set makes mark 1 the moment before the payment, and saves
    // made during the setup are not counted.
    mark();
    if (markSaves) eng.store().setCommitObserver(mark);
}

// Builds the city's stars with star 5 still to find; returns it.
StarsOne& buildStars(engine::Scene& scene) {
    // Both users run one frame after this before they fire the star's trigger.
    engine::Scene::Batch batch(scene);
    scene.createObject("Player").setTag("Player");
    engine::Object& main = scene.createObject("MainStars");
    main.addComponent<StarsMain>();
    StarsOne& star = scene.createObject("Star5", &main).addComponent<StarsOne>();
    star.ID = 5;
    return star;
}

// The briefing's prize of 500 plus 20% is 600, which takes 1000 coins to 1600.
const Payout kWin{
    "win of mission 1 with 3 stars",
    {1000, 1, 0},
    {1600, 3, 1},
    [](const std::string& dir, const Mark& mark, bool markSaves) {
        quietChild();
        auto eng = childEngine(dir);
        // quietChild has just reset Config, so the balance must be read back from the store before
        // the win adds to it.
        Config.COINS = SettingsKeys::coins.read(eng->store());
        Config.currentMISSION = &Config.AllMissions[0];
        Config.winNbStar = 3;
        WinGui& win = eng->scene()->createObject("WinBox").addComponent<WinGui>();
        markFrom(*eng, mark, markSaves);
        win.showWin(true);
        mark();
    },
    [](const engine::SettingsStore& s) {
        return Snapshot{s.getInt("coins", -1), s.getInt("mission_1", 0), s.getInt("achiev1", 0)};
    },
    [](engine::SettingsStore& s, const Snapshot& b) {
        // The achievement counter is left out: the store was emptied, and read takes a missing key
        // as 0.
        s.setInt("coins", b.coins);
        s.setInt("mission_1", b.flag);
    },
};

const Payout kStar{
    "bonus star 5",
    {1000, 0, 2},
    {11000, 1, 3},
    [](const std::string& dir, const Mark& mark, bool markSaves) {
        quietChild();
        auto eng = childEngine(dir);
        Config.COINS = SettingsKeys::coins.read(eng->store());
        StarsOne& star = buildStars(*eng->scene());
        // Gives the star's components a frame to start, so that work falls before the first mark.
        eng->frame(1.0 / 60.0);
        engine::Object* player = eng->scene()->find("Player");
        markFrom(*eng, mark, markSaves);
        // Fires the trigger directly, so the payment does not depend on physics or on where the
        // player stands.
        eng->scene()->dispatchTrigger(star.object(), *player, 0);
        mark();
    },
    [](const engine::SettingsStore& s) {
        return Snapshot{s.getInt("coins", -1), s.getInt("star-5", 0), s.getInt("findstars", 0)};
    },
    [](engine::SettingsStore& s, const Snapshot& b) {
        s.setInt("coins", b.coins);
        s.setInt("findstars", b.count);
    },
};

// Car 2 bought in the garage: coins, ownership and the selected car.
const int kCar2Price = content::garage::garageCarEntry(2).price;
// The price comes from the garage's own table, so the expected balance follows a change of price.
// Count is the selected car, which reads as 1 while nothing is stored.
const Payout kPurchase{
    "purchase of car 2",
    {5000, 0, 1},
    {5000 - kCar2Price, 1, 2},
    [](const std::string& dir, const Mark& mark, bool markSaves) {
        quietChild();
        auto eng = childEngine(dir, false);
        content::registerPackagedAssets(*eng);
        content::garage::registerGarageContent(*eng);
        content::garage::GarageScene::Register(*eng);
        eng->scenes().add("Menu", [](engine::Scene&) {});
        StartUp::Install(*eng);
        eng->scenes().load("Garage");
        for (int i = 0; i < 3; ++i) eng->frame(1.0 / 60.0);
        CamGarage* garage = eng->scene()->findIncludingInactive("Main Camera")->getComponent<CamGarage>();
        // Moves on from car 1 to car 2; the 20 frames after it, a third of a second, pass before
        // the purchase is clicked.
        garage->NextCar();
        for (int i = 0; i < 20; ++i) eng->frame(1.0 / 60.0);
        // Marks start only after the browsing, so a save made by changing cars would not be taken
        // for part of the purchase.
        markFrom(*eng, mark, markSaves);
        garage->clickUnlockCar();
        mark();
    },
    [](const engine::SettingsStore& s) { return Snapshot{s.getInt("coins", -1), s.getInt("iap-car2", 0), s.getInt("car", 1)}; },
    [](engine::SettingsStore& s, const Snapshot& b) { s.setInt("coins", b.coins); },
};

// The first start of the menu pays the welcome bonus.
const Payout kWelcome{
    "welcome bonus",
    {300, 0, 0},
    {1800, 1, 0},
    [](const std::string& dir, const Mark& mark, bool markSaves) {
        quietChild();
        auto eng = childEngine(dir, false);
        content::registerPackagedAssets(*eng);
        content::MenuScene::Register(*eng);
        eng->scenes().addAlias("Menu", "menu");
        eng->scenes().add("Garage", [](engine::Scene&) {});
        StartUp::Install(*eng);
        // Marks start before the scene is loaded because starting the menu is itself what pays.
        markFrom(*eng, mark, markSaves);
        eng->scenes().load("Menu");
        eng->frame(1.0 / 60.0);
        mark();
    },
    [](const engine::SettingsStore& s) { return Snapshot{s.getInt("coins", -1), s.getInt("login", 0), 0}; },
    [](engine::SettingsStore& s, const Snapshot& b) { s.setInt("coins", b.coins); },
};

// Runs in the parent before each fork. Emptying the store first removes flags that an earlier
// child may have saved, which would otherwise look like a payment.
void writeBefore(const std::string& dir, const Payout& p) {
    auto s = engine::SettingsStore::open(dir);
    s->deleteAll();
    p.write(*s, p.before);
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
    // Read {1, 40, 4} as: wait for mark 1, then 40 us more, four times over. The rows add up to 35
    // kills for each payout when nothing is repeated.
    const Moment moments[] = {{1, 0, 6}, {1, 40, 4}, {1, 80, 4}, {1, 150, 4}, {1, 250, 4}, {1, 400, 4}, {1, 800, 3}, {2, 0, 4}, {2, 500, 2}};
    // The fixed seed gives the same delays on each run, though the point the child has reached
    // still varies with the machine.
    std::mt19937 jitter(99);
    const char* env = std::getenv("VANTORRA_KILL_TRIALS");  // scripts/kill-trials: N times as many
    // Text that is not a number gives 0 from atoi, which is raised to one round.
    const int repeat = env ? std::max(1, std::atoi(env)) : 1;
    for (const Payout* p : {&kWin, &kStar}) {
        int none = 0, whole = 0;
        for (const Moment& m : moments) {
            for (int t = 0; t < m.trials * repeat; ++t) {
                writeBefore(dir.path.string(), *p);
                // Adds 0 to 39 us to spread the kills across the save; a delay of zero stays zero,
                // to strike right at the mark.
                const int delay = m.delayUs + (m.delayUs ? static_cast<int>(jitter() % 40) : 0);
                const KillOutcome o = killChildAt([&](const Mark& mark) { p->pay(dir.path.string(), mark, false); },
                                                  m.marks, delay);
                ASSERT_TRUE(o.killed) << p->name << ": the child died on its own";
                const Snapshot got = p->read(*onDisk());
                const bool isNone = got == p->before, isWhole = got == p->after;
                ASSERT_TRUE(isNone || isWhole) << p->name << ", " << m.marks << " marks + " << delay
                                               << "us: coins " << got.coins << ", flag " << got.flag << ", count "
                                               << got.count;
                // o.marks also counts marks sent between the wait and the kill, because the pipe
                // is read to its end afterwards. A child killed 800 us after mark 1 may thus have
                // returned from its payment, and is then held to the stricter rule.
                if (o.marks >= 2) {
                    EXPECT_TRUE(isWhole) << p->name << ": a payment that returned is on disk";
                }
                none += isNone;
                whole += isWhole;
            }
        }
        if (env) std::printf("kill trials: %s: %d, none %d, whole %d\n", p->name, none + whole, none, whole);
        // If all the kills fell on one side of the save, the check above would prove little, so
        // both outcomes must occur.
        EXPECT_GT(none, 0) << p->name << ": some kills must come before the save";
        EXPECT_GT(whole, 0) << p->name;
    }
}

// Killed at each save of a payment in turn (and before it, and once it returned): the store holds
// the whole payment or none of it at every one of them, so a payment split over two saves fails
// here on every run. It ends whole once the payment has returned.
TEST_F(MissionTest, AKillAtEverySaveOfAPaymentLeavesAllOfItOrNone) {
    for (const Payout* p : {&kWin, &kStar, &kPurchase, &kWelcome}) {
        std::vector<Snapshot> states;  // on disk after a kill at mark 1, 2, ...
        // With a single save the marks are before, save and after: kills at 1, 2 and 3 are
        // recorded, and at 4 the child finishes first, which ends the loop. The bound of 40 only
        // stops a payment that keeps on saving.
        for (int at = 1; at < 40; ++at) {
            writeBefore(dir.path.string(), *p);
            const StepOutcome o = killChildAtMark([&](const Mark& mark) { p->pay(dir.path.string(), mark, true); }, at);
            ASSERT_TRUE(o.killed) << p->name << ": the child died on its own at mark " << at;
            // Leaves before recording, since this child was not stopped at a mark.
            if (o.finished) break;
            states.push_back(p->read(*onDisk()));
            const Snapshot& got = states.back();
            EXPECT_TRUE(got == p->before || got == p->after)
                << p->name << ", killed at mark " << at << ": coins " << got.coins << ", flag " << got.flag
                << ", count " << got.count;
        }
        // Fewer than three states would mean that no save was seen, and the checks in the loop
        // would have tested nothing in between.
        ASSERT_GE(states.size(), 3u) << p->name << ": a mark before, one per save, one after";
        EXPECT_EQ(states.front(), p->before) << p->name << ": nothing is paid before the payment";
        EXPECT_EQ(states.back(), p->after) << p->name << ": a payment that returned is on disk";
    }
}

TEST_F(MissionTest, AStarPaidBeforeAKillIsNotPaidAgainByTheNextGame) {
    // One mark kills around the start of the payment, two after it has returned, so the next game
    // may meet an unpaid star as well as a paid one.
    for (int marks : {1, 2}) {
        writeBefore(dir.path.string(), kStar);
        killChildAt([&](const Mark& mark) { kStar.pay(dir.path.string(), mark, false); }, marks, 0);
        // Used only for the message: both cases must end in the same state.
        const bool paidBefore = kStar.read(*onDisk()) == kStar.after;

        newEngine();
        // The new game takes its balance from what the killed one left on disk, 1000 or 11000
        // coins.
        Config.COINS = eng->store().getInt("coins", 0);
        StarsOne& star = buildStars(scene());
        eng->frame(kFrame);
        // Touches the star again: an unpaid one now pays 10000, a paid one must add nothing, so
        // the balance is 11000 either way and not 21000.
        scene().dispatchTrigger(star.object(), *scene().find("Player"), 0);
        EXPECT_EQ(kStar.read(*onDisk()), kStar.after) << (paidBefore ? "paid before the kill" : "paid now");
        EXPECT_EQ(Config.COINS, kStar.after.coins) << "paid exactly once";
    }
}

}  // namespace
