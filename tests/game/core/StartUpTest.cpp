/*
 * Boots small engines with hand-built scenes and checks what StartUp leaves behind in Config, the
 * scene and the log. A test seeds the engine's store, registers scenes through addScene, then
 * calls load, which builds the scene and runs a frame before the checks. Config outlives a scene
 * change, so tests that load several scenes can tell one-time work from work repeated per scene.
 * Seeding must come before the first load, because the settings are read then and later changes to
 * stored coins go unnoticed.
 */
#include "game/core/AdvertisingService.h"
#include "game/core/AnalyticsService.h"
#include "game/core/CosSinFast.h"
#include "game/core/CrossPromotionService.h"
#include "game/core/PlayerOptions.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"

#include "CoreTestSupport.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Pays a bonus as soon as it is created, the way the main menu's welcome bonus does.
class CoinWriter : public engine::Component {
public:
    void onCreate() override {
        // Adds to whatever Config.COINS holds at that moment. If the settings were not loaded yet,
        // the sum would start from the in-memory value and the write below would replace the
        // stored balance with it.
        Config.COINS += 100;
        SettingsKeys::coins.write(engine().store(), Config.COINS);
        engine().store().save();
    }
};

// Marks the packaged car an object was made from.
class CarMark : public engine::Component {
public:
    explicit CarMark(int n) : number(n) {}
    // The N of the "car/CarN" asset, which lets a test tell which asset the player's car was built
    // from.
    int number;
};

// Call sites fill this by position: {false} is a menu scene, {true, true} a driving scene with a
// car, {true, false, 2} forced drift without one. Swapping the two bools would silently change
// those scenes.
struct StartUpDef {
    bool FromInGame = true;
    bool initCAR = false;
    int forceModeNormalDrift = 0;
};

class StartUpTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The sink captures this, so it must not outlive the fixture; the previous one is kept for
        // TearDown. Each message is copied into a string, because a string_view does not own its
        // text.
        m_previousSink = engine::setLogSink([this](engine::LogLevel, double, std::string_view m) {
            lines.emplace_back(m);
        });
    }
    void TearDown() override {
        // Restored before the base class tears down, so messages logged from there on no longer
        // reach this fixture.
        engine::setLogSink(m_previousSink);
        CoreTest::TearDown();
    }

    static void addScene(engine::Engine& eng, const std::string& name, StartUpDef def,
                         std::function<void(engine::Scene&)> before = {}) {
        // The builder runs when the scene is loaded, after addScene has returned, hence the
        // captures by value. Objects made by before exist ahead of StartUp, which is how tests set
        // up order conflicts and objects that are already there.
        eng.scenes().add(name, [def, before](engine::Scene& s) {
            if (before) before(s);
            StartUp& st = s.createObject("StartUp").addComponent<StartUp>();
            // Set after addComponent has returned, so StartUp sees these values only in work it
            // does later than that call.
            st.FromInGame = def.FromInGame;
            st.initCAR = def.initCAR;
            st.forceModeNormalDrift = def.forceModeNormalDrift;
        });
    }
    static void packageCars(engine::Engine& eng, std::initializer_list<int> numbers) {
        for (int n : numbers) {
            // Registers a factory under the asset name; no car exists until it is called. The
            // object starts out as "carN", while the tests look for "Player".
            eng.assets().add("car/Car" + std::to_string(n), [n](engine::Scene& s) -> engine::Object& {
                engine::Object& o = s.createObject("car" + std::to_string(n));
                o.addComponent<CarMark>(n);
                return o;
            });
        }
    }
    static void load(engine::Engine& eng, const std::string& name) {
        eng.scenes().load(name);
        // One 60 Hz frame, so checks see the scene after its first update and not just after the
        // load request.
        eng.frame(1.0 / 60.0);
    }
    // Matches any part of any message since the test began, including those from earlier scenes or
    // cases, unless lines was cleared in between.
    bool logged(std::string_view part) const {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    engine::LogSink m_previousSink;
};

// 250 stored plus the writer's 100 must give 350 in memory and in the store. A result of 250 or a
// bare bonus would mean that one side overwrote the other.
TEST_F(StartUpTest, SettingsLoadBeforeAnyCoinWriterWhicheverComesFirst) {
    engine::Engine eng;
    eng.store().setInt("coins", 250);
    StartUp::Install(eng);
    // The writer is built before the scene's StartUp; it must still add to the stored coins.
    addScene(eng, "menu", {false}, [](engine::Scene& s) { s.createObject("Menu").addComponent<CoinWriter>(); });
    load(eng, "menu");
    EXPECT_EQ(Config.COINS, 350);
    EXPECT_EQ(eng.store().getInt("coins"), 350);
    EXPECT_TRUE(Config.isInitailzed);
}

TEST_F(StartUpTest, OneTimeBlockRunsOncePerProcess) {
    engine::EngineDef def;
    def.screenWidth = 2340;
    def.screenHeight = 1080;
    def.screenDpi = 480;
    def.touch = true;  // a phone
    engine::Engine eng(def);
    eng.store().setInt("car", 2);
    eng.store().setInt("muteall", 1);
    eng.store().setInt("pubprovider", 4);
    addScene(eng, "menu", {false});
    addScene(eng, "Garage", {false});
    load(eng, "menu");

    EXPECT_TRUE(Config.MiniTablette);
    EXPECT_FALSE(Config.Tablette || Config.Mini);
    // The 1080 pixel height over 480 units gives 2.25 pixels a unit, and 2340 / 2.25 = 1040 units
    // across.
    EXPECT_FLOAT_EQ(Config.FictifWidth, 1040);
    EXPECT_FLOAT_EQ(Config.WidthRatio, 2.25f);
    EXPECT_EQ(Config.screenDPI, 480);
    EXPECT_TRUE(logged("Mini : False - Tablette : False - MiniTablette : True - DPI : 480(2340)"));
    EXPECT_EQ(Config.AllMissions.size(), 24u);
    EXPECT_EQ(Config.CAR, 2);
    EXPECT_FALSE(Config.muteAll) << "muteall 1 means sound off";
    EXPECT_EQ(Config.PubProvider, 4);
    EXPECT_TRUE(CosSinFast::filled());
    EXPECT_EQ(eng.time().targetFrameRate(), 45);
    EXPECT_TRUE(logged("not registered"));  // no GUI module in this run: the defaults

    // Progress made in the menu survives the move to the garage; the store is not read again.
    Config.COINS = 999;
    // Deliberately different from the 999 in memory, so a second read of the store would show up
    // as 5.
    eng.store().setInt("coins", 5);
    load(eng, "Garage");
    EXPECT_EQ(eng.scene()->name(), "Garage");
    EXPECT_EQ(Config.COINS, 999);
    // Filling the list a second time by appending would give 48.
    EXPECT_EQ(Config.AllMissions.size(), 24u);
}

// A desktop window is no tablet: the HUD's buttons scale with the window like the panels do, so
// 2400 x 1080 looks like 800 x 480 made bigger. The UI scale setting, a resize and a first finger
// all re-lay the GUI space out while playing.
TEST_F(StartUpTest, ADesktopWindowKeepsThePhonesProportionsAndFollowsTheUiScaleLive) {
    engine::EngineDef def;
    def.screenWidth = 2400;
    def.screenHeight = 1080;
    engine::Engine eng(def);
    StartUp::Install(eng);
    addScene(eng, "menu", {false});
    load(eng, "menu");
    EXPECT_FALSE(Config.Tablette || Config.MiniTablette);
    EXPECT_FLOAT_EQ(Config.WidthRatio, 2.25f);
    EXPECT_FLOAT_EQ(Config.FictifHeight, 480.0f);

    // Half of the automatic scale: 2.25 * 0.5 = 1.125 pixels a unit, so the same 1080 pixels now
    // span 960 units. One frame is enough to apply it, without reloading the scene.
    PlayerOptions::uiScale = 50;
    eng.frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(Config.WidthRatio, 1.125f);
    EXPECT_FLOAT_EQ(Config.FictifHeight, 960.0f);

    // Automatic again, on a 4K monitor: no more pixels a unit than a 1080-line window has.
    PlayerOptions::uiScale = 0;
    // 2160 / 480 would give 4.5 pixels a unit; the cap holds it at 2.25, and the extra pixels
    // become more GUI space, about 1707 units across.
    eng.setScreen(3840, 2160, 0.0f);
    eng.frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(Config.WidthRatio, 2.25f);
    EXPECT_FLOAT_EQ(Config.FictifWidth, 3840.0f / 2.25f);

    // A finger on a touch monitor: its controls are sized for fingers from now on.
    eng.setScreen(2400, 1080, 400.0f);
    eng.input().touchDown(0, 100.0f, 100.0f);
    eng.frame(1.0 / 60.0);
    EXPECT_TRUE(Config.Tablette);
    // The options are shared by the whole process, so they are loaded again from the store before
    // the next test runs.
    PlayerOptions::Load(eng.store());
}

TEST_F(StartUpTest, SharedObjectsInEveryScene) {
    engine::Engine eng;
    StartUp::Install(eng);
    addScene(eng, "menu", {false});
    // A bare object with the shared name and no AdvertisingService, made before StartUp, so that a
    // replacement or an added component can be detected.
    addScene(eng, "Garage", {false}, [](engine::Scene& s) { s.createObject("Admob"); });
    load(eng, "menu");

    engine::Scene& menu = *eng.scene();
    ASSERT_NE(menu.find("Admob"), nullptr);
    auto* ads = menu.find("Admob")->getComponent<AdvertisingService>();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->requestCount(), 1) << "a full-screen advertisement is preloaded";
    EXPECT_TRUE(logged("Admob: preload full-screen"));
    ASSERT_NE(menu.find("IASController"), nullptr);
    EXPECT_NE(menu.find("IASController")->getComponent<CrossPromotionService>(), nullptr);
    ASSERT_NE(menu.find("Analytics"), nullptr);
    EXPECT_NE(menu.find("Analytics")->getComponent<AnalyticsService>(), nullptr);
    EXPECT_EQ(menu.find("ClicButton"), nullptr);
    EXPECT_TRUE(logged("'ClicButton' is not packaged"));

    load(eng, "Garage");
    engine::Scene& garage = *eng.scene();
    int admobs = 0;
    // Counts the roots by name, since find returns a single object and would hide a duplicate.
    for (engine::Object* o : garage.roots()) admobs += o->name() == "Admob";
    EXPECT_EQ(admobs, 1) << "an existing object is not made twice";
    EXPECT_EQ(garage.find("Admob")->getComponent<AdvertisingService>(), nullptr);
    EXPECT_NE(garage.find("IASController"), nullptr);
}

// Without Install the shared objects have no assets to be made from. That must cost a log line and
// nothing more: the load still completes and the settings are still read.
TEST_F(StartUpTest, WithoutPackagedServicesNothingIsMade) {
    engine::Engine eng;
    addScene(eng, "menu", {false});
    load(eng, "menu");
    EXPECT_EQ(eng.scene()->find("Admob"), nullptr);
    EXPECT_TRUE(logged("'Admob' is not packaged"));
    EXPECT_TRUE(Config.isInitailzed) << "the scene's own StartUp runs the one-time block without Install";
}

TEST_F(StartUpTest, PlayerCarAtTheSavedPosition) {
    struct Case {
        const char* name;
        int storedCar;
        std::vector<int> packaged;
        bool stored;                          // a position was saved
        int builtFrom;                        // 0: no car
        // Both positions default to the same point, so a case that names neither expects the car
        // exactly where it was saved.
        glm::vec3 at{10.5f, 2.0f, -30.0f};    // the saved position
        glm::vec3 want{10.5f, 2.0f, -30.0f};  // where the car is made
    };
    // Car 7 has no asset and falls back to car 1; with nothing packaged there is no player at all.
    // Saved positions are clamped to 1240 either side of zero on x and z separately, with y kept:
    // (1300, 5, -1400) becomes (1240, 5, -1240), while a z of -1046.6 is inside and stays.
    const Case cases[] = {
        {"first start", 0, {1, 2, 3}, false, 1, {}, {-1069.75f, 41.0f, -1136.54f}},
        {"stored car", 3, {1, 2, 3}, true, 3},
        {"car without its asset", 7, {1, 2, 3}, true, 1},
        {"no cars packaged yet", 2, {}, true, 0},
        // Where an older city's home spot was, past the wall's square: brought inside, not lost.
        {"saved past the boundary", 1, {1}, true, 1, {-1286.2f, 41.0f, -1046.6f}, {-1240.0f, 41.0f, -1046.6f}},
        {"saved past a corner", 1, {1}, true, 1, {1300.0f, 5.0f, -1400.0f}, {1240.0f, 5.0f, -1240.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one-time block would not run again with the previous case's Config, and this case's
        // stored car would never be read.
        Config = ConfigState{};
        engine::Engine eng;
        // Zero leaves the key unset, as on a first start.
        if (c.storedCar) eng.store().setInt("car", c.storedCar);
        if (c.stored) {
            eng.store().setFloat("lastposX", c.at.x);
            eng.store().setFloat("lastposY", c.at.y);
            eng.store().setFloat("lastposZ", c.at.z);
        }
        // An initializer_list cannot be built from a vector at run time, so the cars are
        // registered one by one.
        for (int n : c.packaged) packageCars(eng, {n});
        addScene(eng, "FreeFlight", {true, true});
        load(eng, "FreeFlight");

        engine::Object* player = eng.scene()->find("Player");
        if (c.builtFrom == 0) {
            EXPECT_EQ(player, nullptr);
            continue;
        }
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->getComponent<CarMark>(), nullptr);
        EXPECT_EQ(player->getComponent<CarMark>()->number, c.builtFrom);
        EXPECT_EQ(player->transform().position(), c.want);
        // The message is expected just when a saved position had to be moved. A first start also
        // ends up away from c.at, but nothing was saved, so it stays quiet.
        EXPECT_EQ(logged("outside the city"), c.stored && c.at != c.want);
        // The log lasts for the whole test; without this, a message from this case would answer
        // logged() in the next one.
        lines.clear();
        EXPECT_EQ(eng.scene()->findObjectOfType<StartUp>()->player(), player);
    }
}

TEST_F(StartUpTest, DrivingSceneDetails) {
    engine::Engine eng;
    packageCars(eng, {1});
    eng.store().setInt("checklowfps", 2);
    addScene(eng, "Forced", {true, false, 2}, [](engine::Scene& s) { s.createObject("AllControl"); });
    addScene(eng, "FreeFlight", {true, false, 0});
    // Asks for a car and for drift, yet FromInGame is false, so neither request may take effect.
    addScene(eng, "menu", {false, true, 2});
    load(eng, "Forced");
    EXPECT_TRUE(Config.MODE_DRIFT);
    EXPECT_FALSE(Config.checkLowFps);
    ASSERT_TRUE(Config.AllControl);
    EXPECT_EQ(Config.AllControl->name(), "AllControl");
    EXPECT_EQ(eng.scene()->find("Player"), nullptr) << "no car without initCAR";

    // Changed after the one-time block has run and still picked up, so this setting is read for
    // each driving scene, unlike the coins.
    eng.store().setInt("checklowfps", 1);
    load(eng, "FreeFlight");
    EXPECT_TRUE(Config.MODE_DRIFT) << "once forced, later driving scenes keep drift handling";
    EXPECT_TRUE(Config.checkLowFps);
    EXPECT_FALSE(Config.AllControl) << "the old scene's container is gone";

    // Cleared by hand so that a menu scene applying its forced mode of 2 would turn it back on and
    // be noticed.
    Config.MODE_DRIFT = false;
    load(eng, "menu");
    EXPECT_FALSE(Config.MODE_DRIFT) << "a menu scene neither sets handling nor makes a car";
    EXPECT_EQ(eng.scene()->find("Player"), nullptr);
}

}  // namespace
