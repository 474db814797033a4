// A game killed (SIGKILL) at any moment of an earning, a purchase or a saved setting leaves all of
// it on the disk or none of it: never coins paid without the item, an item without the coins, a
// setting half written or a painted body torn. Each path runs in a forked child; the parent kills
// it at each save in turn, and at random depths into the saves. VANTORRA_KILL_TRIALS=N runs N
// times the random trials (scripts/kill-trials).
#include "game/garage/GarageTestSupport.h"

#include "game/car/DriftManager.h"
#include "game/car/PaintedBody.h"
#include "game/core/PlayerOptions.h"
#include "game/core/SettingsLoader.h"
#include "game/garage/GarageShopMenu.h"
#include "game/garage/PaintMenu.h"
#include "game/garage/TexturePainter.h"
#include "game/ui/OptionsScreen.h"
#include "game/missions/KillChild.h"

#include "engine/input/Input.h"
#include "engine/ui/GuiFixture.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using garage_test::GarageRun;
using missions_test::killChildAt;
using missions_test::killChildAtMark;
using missions_test::KillOutcome;
using missions_test::Mark;
using missions_test::StepOutcome;

// Three values a path changes, read back as the next start reads them.
struct Snapshot {
    int a, b, c;
    bool operator==(const Snapshot&) const = default;
};

struct Path {
    std::string name;
    const char* fields;  // what a, b and c are, for the failure message
    Snapshot before, after;
    std::function<void(const std::string& dir)> writeBefore;
    // In the child: start the game on `dir`, mark, earn, buy or change, mark; with markSaves also
    // a mark after every commit of the store.
    std::function<void(const std::string& dir, const Mark&, bool markSaves)> act;
    std::function<Snapshot(const std::string& dir)> read;
};

std::string show(const Path& p, const Snapshot& s) {
    return fmt::format("{} = {}, {}, {}", p.fields, s.a, s.b, s.c);
}

void quiet() {
    engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
}

void markFrom(engine::SettingsStore& store, const Mark& mark, bool markSaves) {
    mark();
    if (markSaves) store.setCommitObserver(mark);
}

void writeStore(const std::string& dir, const std::function<void(engine::SettingsStore&)>& fn) {
    auto s = engine::SettingsStore::open(dir);
    fn(*s);
    EXPECT_TRUE(s->save());
}

Path freeRideBank() {
    return {"free-ride bank of 1234 points",
            "coins",
            {1000, 0, 0},
            {1123, 0, 0},
            [](const std::string& dir) { writeStore(dir, [](engine::SettingsStore& s) { SettingsKeys::coins.write(s, 1000); }); },
            [](const std::string& dir, const Mark& mark, bool markSaves) {
                quiet();
                Config = ConfigState{};
                engine::EngineDef def;
                def.dataDir = dir;
                engine::Engine eng(def);
                DriftManager* hud = nullptr;
                eng.scenes().add("Bank", [&](engine::Scene& scene) { hud = &scene.createObject("Hud").addComponent<DriftManager>(); });
                eng.scenes().load("Bank");
                eng.frame(1.0 / 60.0);
                Config.COINS = SettingsKeys::coins.read(eng.store());
                markFrom(eng.store(), mark, markSaves);
                hud->UpdatePointFreeFlight(1234);
                mark();
            },
            [](const std::string& dir) { return Snapshot{engine::SettingsStore::open(dir)->getInt("coins", -1), 0, 0}; }};
}

GarageShopMenu* shop(GarageRun& r, int view) {
    engine::Object* canvas = (view == CamGarage::kViewTire ? r.g().CanvasTIRE : r.g().CanvasSMOKE).get();
    return canvas ? canvas->getComponent<GarageShopMenu>() : nullptr;
}

int smokeChoice(float blue) { return static_cast<int>(std::lround(blue * 255.0f)); }

// The second item of the tyre or the smoke panel, bought with 1000 coins.
Path purchase(int view) {
    const bool tyres = view == CamGarage::kViewTire;
    int price = 0, id = 0, choiceAfter = 0;
    {
        GarageRun probe;
        probe.g().SelectCustumView(view);
        probe.run(1.0);
        GarageShopMenu* menu = shop(probe, view);
        EXPECT_TRUE(menu && menu->items.size() >= 2);
        if (menu && menu->items.size() >= 2) {
            price = menu->items[1].CoinNeeded;
            id = menu->items[1].ID;
            choiceAfter = tyres ? id : smokeChoice(menu->items[1].SmokeColor.z);
        }
        EXPECT_GT(price, 0) << "the second item is for sale";
        EXPECT_LE(price, 1000);
    }
    const auto owned = [tyres, id] { return tyres ? SettingsKeys::iapTire(id) : SettingsKeys::iapSmokeColor(id); };
    return {tyres ? "tyre purchase" : "smoke colour purchase",
            tyres ? "coins, owned, tyre" : "coins, owned, smoke blue",
            {1000, 0, tyres ? 0 : smokeChoice(1.0f)},
            {1000 - price, 1, choiceAfter},
            [](const std::string& dir) {
                writeStore(dir, [](engine::SettingsStore& s) {
                    SettingsKeys::coins.write(s, 1000);
                    SettingsKeys::car.write(s, 1);
                });
            },
            [view](const std::string& dir, const Mark& mark, bool markSaves) {
                quiet();
                GarageRun r{GarageRun::OnFolder{dir}};
                r.g().SelectCustumView(view);
                r.run(1.0);
                GarageShopMenu* menu = shop(r, view);
                if (!menu) _exit(3);
                menu->OnClickItem(1);
                markFrom(r.eng->store(), mark, markSaves);
                menu->OnClickUnlockBT();
                mark();
            },
            [tyres, owned](const std::string& dir) {
                auto s = engine::SettingsStore::open(dir);
                return Snapshot{s->getInt("coins", -1), owned().read(*s),
                                tyres ? SettingsKeys::tire.read(*s) : smokeChoice(SettingsKeys::smokecolorB.read(*s))};
            }};
}

// The options screen on the sound page, reached with the pad; `row` is pressed left once (a
// volume: every option in one save) or with A (a switch: its one key).
Path option(const char* name, int row, engine::PadButton press, Snapshot after) {
    return {name,
            "sound off, master volume, camera distance x10",
            {0, 100, 95},
            after,
            [](const std::string& dir) { writeStore(dir, [](engine::SettingsStore& s) { SettingsKeys::camDistance.write(s, 9.5f); }); },
            [row, press](const std::string& dir, const Mark& mark, bool markSaves) {
                quiet();
                Config = ConfigState{};
                engine::EngineDef def;
                def.dataDir = dir;
                engine::Engine eng(def);
                auto& feeder = eng.addModule(std::make_unique<test::InputFeeder>());
                eng.addModule(std::make_unique<engine::ui::Gui>());
                OptionsScreen screen;
                eng.scenes().add("Options", [&](engine::Scene& s) {
                    s.createObject("Pass").addComponent<test::GuiPass>().fn = [&](engine::ui::Gui& g) { screen.Draw(g, eng, 0); };
                });
                eng.scenes().load("Options");
                SettingsLoader::LoadSettings(eng.store());
                (void)SettingsLoader::LoadSound(eng.store());
                PlayerOptions::Load(eng.store());
                screen.Open(eng);
                eng.frame(1.0 / 60.0);
                const auto pad = [&](engine::PadButton b) {
                    feeder.pending.push_back([b](engine::Input& in) {
                        in.setGamepadConnected(true);
                        in.padButtonEvent(b, true);
                    });
                    eng.frame(1.0 / 60.0);
                    feeder.pending.push_back([b](engine::Input& in) { in.padButtonEvent(b, false); });
                    eng.frame(1.0 / 60.0);
                };
                for (int i = 0; i < 5; ++i) pad(engine::PadButton::DpadRight);
                pad(engine::PadButton::A);
                if (screen.page() != OptionsScreen::kSound) _exit(3);
                for (int i = 0; i <= row; ++i) pad(engine::PadButton::DpadDown);
                markFrom(eng.store(), mark, markSaves);
                pad(press);
                mark();
            },
            [](const std::string& dir) {
                auto s = engine::SettingsStore::open(dir);
                return Snapshot{SettingsKeys::muteall.read(*s), SettingsKeys::volumeMaster.read(*s),
                                static_cast<int>(std::lround(SettingsKeys::camDistance.read(*s) * 10.0f))};
            }};
}

// The centre of the stored body: 1 red, 2 blue, 0 no picture, -1 anything else (torn, mixed).
int bodyColour(const std::string& dir) {
    const engine::render::TexturePtr t = PaintedBody::Load(dir, "car1");
    if (!t) return 0;
    const glm::vec4 c = t->getPixel(t->width() / 2, t->height() / 2);
    if (c.x > 0.8f && c.z < 0.2f) return 1;
    if (c.z > 0.8f && c.x < 0.2f) return 2;
    return -1;
}

// A red body repainted blue in the paint shop and saved.
Path paintSave() {
    return {"paint shop save",
            "body colour",
            {1, 0, 0},
            {2, 0, 0},
            [](const std::string& dir) {
                auto red = engine::render::Texture::create(1024, 1024);
                red->fill({1, 0, 0, 1});
                EXPECT_TRUE(PaintedBody::Save(*red, dir, "car1"));
                writeStore(dir, [](engine::SettingsStore& s) { SettingsKeys::car.write(s, 1); });
            },
            [](const std::string& dir, const Mark& mark, bool markSaves) {
                quiet();
                GarageRun r{GarageRun::OnFolder{dir}};
                r.g().SelectCustumView(CamGarage::kViewPaint);
                r.run(1.0);
                PaintMenu* menu = r.g().myPainter.get();
                if (!menu || !menu->myTexturePainter.get()) _exit(3);
                for (int i = 0; i < 3; ++i) menu->OnClickSelectTool(1);  // the whole-body repaint
                menu->SetColorPick({0, 0, 1, 1});
                glm::vec3 uv;
                glm::vec2 on{-1, -1};
                for (float y = 120; y < 380 && on.x < 0; y += 20) {
                    for (float x = 200; x < 540 && on.x < 0; x += 20) {
                        if (menu->myTexturePainter.get()->HitTestAt({x, y}, uv)) on = {x, y};
                    }
                }
                if (on.x < 0) _exit(3);
                r.feeder->pending.push_back([=](engine::Input& in) { in.touchDown(0, on.x, on.y); });
                r.frame();
                r.feeder->pending.push_back([=](engine::Input& in) { in.touchUp(0, on.x, on.y); });
                r.frame();
                markFrom(r.eng->store(), mark, markSaves);
                if (!menu->SaveTexture()) _exit(3);
                mark();
            },
            [](const std::string& dir) { return Snapshot{bodyColour(dir), 0, 0}; }};
}

std::vector<Path> paths() {
    return {freeRideBank(),
            purchase(CamGarage::kViewTire),
            purchase(CamGarage::kViewSmoke),
            option("sound switched off", 0, engine::PadButton::A, {1, 100, 95}),
            option("master volume lowered", 2, engine::PadButton::DpadLeft, {0, 90, 95}),
            paintSave()};
}

class KillPoint : public testing::Test {
protected:
    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() / ("vantorra-killpoint-" + std::to_string(getpid()))).string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A device that holds the path's state before it: checked as the next start reads it.
    bool prepare(const Path& p) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        p.writeBefore(dir);
        const Snapshot got = p.read(dir);
        EXPECT_EQ(got, p.before) << p.name << ": the fixture reads " << show(p, got);
        return got == p.before;
    }
    std::string dir;
};

// Killed before the change, at each commit in turn and once it returned: all or none at every
// point, none before, all once it returned. A change split over two saves fails here every run.
TEST_F(KillPoint, AKillAtEachSaveLeavesAllOfTheChangeOrNone) {
    for (const Path& p : paths()) {
        std::vector<Snapshot> states;
        for (int at = 1; at < 40; ++at) {
            ASSERT_TRUE(prepare(p));
            const StepOutcome o = killChildAtMark([&](const Mark& mark) { p.act(dir, mark, true); }, at);
            ASSERT_TRUE(o.killed) << p.name << ": the child died on its own at mark " << at;
            if (o.finished) break;
            states.push_back(p.read(dir));
            EXPECT_TRUE(states.back() == p.before || states.back() == p.after)
                << p.name << ", killed at mark " << at << ": " << show(p, states.back());
        }
        ASSERT_GE(states.size(), 2u) << p.name << ": a mark before and one after";
        EXPECT_EQ(states.front(), p.before) << p.name << ": nothing changes before the change";
        EXPECT_EQ(states.back(), p.after) << p.name << ": a change that returned is on disk";
    }
}

// Killed at random depths into the saves (the store's commit and its backup copy, the picture's
// write and rename): all or none every time.
TEST_F(KillPoint, AKillAtARandomMomentOfTheSaveLeavesAllOfTheChangeOrNone) {
    const char* env = std::getenv("VANTORRA_KILL_TRIALS");
    const int repeat = env ? std::max(1, std::atoi(env)) : 1;
    struct Moment {
        int marks, delayUs, trials;
    };
    const Moment moments[] = {{1, 0, 1}, {1, 100, 1}, {1, 300, 1}, {1, 800, 1}, {1, 2000, 1}, {1, 6000, 1}, {2, 0, 1}};
    std::mt19937 jitter(5);
    for (const Path& p : paths()) {
        int none = 0, whole = 0;
        for (const Moment& m : moments) {
            for (int t = 0; t < m.trials * repeat; ++t) {
                ASSERT_TRUE(prepare(p));
                const int delay = m.delayUs + (m.delayUs ? static_cast<int>(jitter() % (m.delayUs / 2 + 1)) : 0);
                const KillOutcome o = killChildAt([&](const Mark& mark) { p.act(dir, mark, false); }, m.marks, delay);
                ASSERT_TRUE(o.killed) << p.name << ": the child died on its own";
                const Snapshot got = p.read(dir);
                const bool isNone = got == p.before, isWhole = got == p.after;
                ASSERT_TRUE(isNone || isWhole) << p.name << ", " << m.marks << " marks + " << delay << " us: " << show(p, got);
                if (o.marks >= 2) {
                    EXPECT_TRUE(isWhole) << p.name << ": a change that returned is on disk";
                }
                none += isNone;
                whole += isWhole;
            }
        }
        if (env) std::printf("kill trials: %s: %d, none %d, whole %d\n", p.name.c_str(), none + whole, none, whole);
        EXPECT_GT(whole, 0) << p.name;
    }
}

}  // namespace
