/*
 * Tests the path from a SettingsStore through SettingsKeys and SettingsLoader into the global
 * Config. A complete save is written, at times with one value spoiled, then loadAll runs the three
 * loaders and copies Config into a Loaded record to compare with an expected one. Further tests
 * read single keys, reopen a save from disk through an Engine, and replace choices whose assets
 * are not packaged. Config has to be reset between loads within a test, or values from the
 * previous load could hide a missing one.
 */
#include "game/core/SettingsKeys.h"
#include "game/core/SettingsLoader.h"

#include "CoreTestSupport.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

namespace {

namespace fs = std::filesystem;
using Store = engine::SettingsStore;

// NaN and infinity can sit in a stored float, and a plain less-than check against a limit does not
// catch NaN.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A player's save with a non-default value in every key the start-up reads.
void writeGoodSave(Store& s) {
    // A key added to the start-up loaders needs a line here and a field in Loaded, kGood and
    // kDefaults; otherwise losing it would go unnoticed.
    s.setInt("missionfinished", 7);
    s.setInt("coins", 4321);
    s.setInt("car", 4);
    s.setFloat("smokecolor-r", 0.25f);
    s.setFloat("smokecolor-g", 0.5f);
    s.setFloat("smokecolor-b", 0.75f);
    s.setInt("tire", 2);
    s.setInt("renderer", 3);
    s.setFloat("maxspeed", 61.5f);
    s.setFloat("distancekm", 123.25f);
    s.setInt("lefthand", 0);
    s.setInt("noads", 1);
    s.setInt("pad", 2);
    s.setInt("quality", -1);
    s.setInt("muteall", 1);
    s.setInt("mutemusic", 1);
    s.setInt("pubprovider", 3);
}

// A flat copy of the loaded part of Config. It is filled by position in loadAll, kGood and
// kDefaults, so the field order must match in all of them; swapping two neighbours of the same
// type still compiles.
struct Loaded {
    int missionfinished, coins, car, tire, renderer, pad, quality, pub;
    float r, g, b, a, maxspeed, distancekm;
    bool lefthand, noads, muteAll, muteMusic;
};

// The loaders write to the global Config and not to a return value, so the snapshot is taken after
// all three have run.
Loaded loadAll(const Store& s) {
    SettingsLoader::LoadSettings(s);
    SettingsLoader::LoadSound(s);
    SettingsLoader::LoadPub(s);
    const ConfigState& c = Config;
    return {c.nbMissionFinished, c.COINS, c.CAR, c.TIRE, c.RENDERER, c.PadMode,
            c.Quality, c.PubProvider, c.COLORSMOKE.x, c.COLORSMOKE.y, c.COLORSMOKE.z, c.COLORSMOKE.w,
            c.MaxSpeed, c.DistanceKM, c.leftHand, c.NOADS, c.muteAll, c.muteMusic};
}

// muteall and mutemusic are both stored as 1 but arrive with opposite sense: muteAll becomes false
// and muteMusic true. The smoke alpha has no key in the save and is 1 in both records.
const Loaded kGood{7, 4321, 4, 2, 3, 2, -1, 3, 0.25f, 0.5f, 0.75f, 1.0f, 61.5f, 123.25f, false, true, false, true};
// These are the loader's defaults, not those of a fresh ConfigState, which starts with car 3 and a
// smoke colour of all zeros. A loader that skipped a missing key would therefore fail here.
const Loaded kDefaults{0, 0, 1, 0, 0, 1, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, true, false, true, false};

// Floats are compared exactly, which works because the values in the good save, such as 0.25 and
// 61.5, have exact binary forms.
void expectLoaded(const Loaded& got, const Loaded& want, const std::string& why) {
    SCOPED_TRACE(why);
    EXPECT_EQ(got.missionfinished, want.missionfinished);
    EXPECT_EQ(got.coins, want.coins);
    EXPECT_EQ(got.car, want.car);
    EXPECT_EQ(got.tire, want.tire);
    EXPECT_EQ(got.renderer, want.renderer);
    EXPECT_EQ(got.pad, want.pad);
    EXPECT_EQ(got.quality, want.quality);
    EXPECT_EQ(got.pub, want.pub);
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, want.a);
    EXPECT_EQ(got.maxspeed, want.maxspeed);
    EXPECT_EQ(got.distancekm, want.distancekm);
    EXPECT_EQ(got.lefthand, want.lefthand);
    EXPECT_EQ(got.noads, want.noads);
    EXPECT_EQ(got.muteAll, want.muteAll);
    EXPECT_EQ(got.muteMusic, want.muteMusic);
}

using SettingsLoaderTest = CoreTest;

TEST_F(SettingsLoaderTest, FreshInstallAndAFullSave) {
    Store empty;
    expectLoaded(loadAll(empty), kDefaults, "fresh install: 0 coins, car 1, pad 1, left hand, sound and music on");
    Config = ConfigState{};
    Store save;
    writeGoodSave(save);
    expectLoaded(loadAll(save), kGood, "every stored value arrives");
}

// One poisoned key reads as its default; every other key of the save still loads.
TEST_F(SettingsLoaderTest, BadValuesReadAsDefaultsWithoutLosingTheRest) {
    // poison changes a complete save just before loading, and expect makes the same change to a
    // copy of kGood. logged tells whether the load must give a warning.
    struct Case {
        const char* name;
        std::function<void(Store&)> poison;
        std::function<void(Loaded&)> expect;  // kGood with the poisoned field at its default
        bool logged = true;
    };
    // A value of the wrong type is not converted: car stored as 3.0 or as the text \"3\" reads as
    // 1. The last three rows are silent because nothing is invalid: noads 2 simply reads as off,
    // lefthand 5 as on, and a removed key gives its default.
    const Case cases[] = {
        {"car 0", [](Store& s) { s.setInt("car", 0); }, [](Loaded& l) { l.car = 1; }},
        {"car 99", [](Store& s) { s.setInt("car", 99); }, [](Loaded& l) { l.car = 1; }},
        {"car as float", [](Store& s) { s.setFloat("car", 3.0f); }, [](Loaded& l) { l.car = 1; }},
        {"car as text", [](Store& s) { s.setString("car", "3"); }, [](Loaded& l) { l.car = 1; }},
        {"negative coins", [](Store& s) { s.setInt("coins", -5); }, [](Loaded& l) { l.coins = 0; }},
        {"coins as float", [](Store& s) { s.setFloat("coins", 9e9f); }, [](Loaded& l) { l.coins = 0; }},
        {"coins as text", [](Store& s) { s.setString("coins", "lots"); }, [](Loaded& l) { l.coins = 0; }},
        {"NaN smoke", [](Store& s) { s.setFloat("smokecolor-g", kNaN); }, [](Loaded& l) { l.g = 1; }},
        {"infinite smoke", [](Store& s) { s.setFloat("smokecolor-r", -kInf); }, [](Loaded& l) { l.r = 1; }},
        {"smoke above 1", [](Store& s) { s.setFloat("smokecolor-b", 1.5f); }, [](Loaded& l) { l.b = 1; }},
        {"smoke as int", [](Store& s) { s.setInt("smokecolor-b", 0); }, [](Loaded& l) { l.b = 1; }},
        {"NaN top speed", [](Store& s) { s.setFloat("maxspeed", kNaN); }, [](Loaded& l) { l.maxspeed = 0; }},
        {"infinite distance", [](Store& s) { s.setFloat("distancekm", kInf); }, [](Loaded& l) { l.distancekm = 0; }},
        {"negative distance", [](Store& s) { s.setFloat("distancekm", -3); }, [](Loaded& l) { l.distancekm = 0; }},
        {"pad 3", [](Store& s) { s.setInt("pad", 3); }, [](Loaded& l) { l.pad = 1; }},
        {"quality 2", [](Store& s) { s.setInt("quality", 2); }, [](Loaded& l) { l.quality = 0; }},
        {"quality -2", [](Store& s) { s.setInt("quality", -2); }, [](Loaded& l) { l.quality = 0; }},
        {"negative tyre", [](Store& s) { s.setInt("tire", -1); }, [](Loaded& l) { l.tire = 0; }},
        {"negative style", [](Store& s) { s.setInt("renderer", -3); }, [](Loaded& l) { l.renderer = 0; }},
        {"negative count", [](Store& s) { s.setInt("missionfinished", -1); }, [](Loaded& l) { l.missionfinished = 0; }},
        {"mute as text", [](Store& s) { s.setString("muteall", "1"); }, [](Loaded& l) { l.muteAll = true; }},
        {"noads 2 is not 1", [](Store& s) { s.setInt("noads", 2); }, [](Loaded& l) { l.noads = false; }, false},
        {"left hand 5 is on", [](Store& s) { s.setInt("lefthand", 5); }, [](Loaded& l) { l.lefthand = true; }, false},
        {"key removed", [](Store& s) { s.deleteKey("pad"); }, [](Loaded& l) { l.pad = 1; }, false},
    };
    for (const Case& c : cases) {
        Config = ConfigState{};
        Store s;
        writeGoodSave(s);
        c.poison(s);
        // Starting from kGood means every other field must still hold its saved value, so one bad
        // key may not cut the load short.
        Loaded want = kGood;
        c.expect(want);
        int warnings = 0;
        // The sink counts into a variable of this loop pass and must be replaced before the pass
        // ends. Levels below Warning are ignored.
        auto previous = engine::setLogSink([&](engine::LogLevel level, double, std::string_view) {
            if (level >= engine::LogLevel::Warning) ++warnings;
        });
        const Loaded got = loadAll(s);
        engine::setLogSink(previous);
        expectLoaded(got, want, c.name);
        EXPECT_EQ(warnings > 0, c.logged) << c.name;
    }
}

TEST_F(SettingsLoaderTest, KeysOutsideTheStartUpBlock) {
    Store s;
    struct FloatCase {
        float stored;
        float read;
    };
    // Both ends of 0 to 1 are accepted. Outside values read as the default 1 and are not clamped,
    // so -0.1 gives 1 and not 0.
    for (auto [stored, read] : {FloatCase{0.3f, 0.3f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.1f, 1.0f}, {kNaN, 1.0f}, {kInf, 1.0f}}) {
        s.setFloat("fuel", stored);
        EXPECT_EQ(SettingsKeys::fuel.read(s), read) << "fuel " << stored;
    }
    // Each coordinate falls back by itself: X is NaN, Y was never stored, and Z is finite but far
    // out of range.
    s.setFloat("lastposX", kNaN);
    s.setFloat("lastposZ", -1e9f);
    EXPECT_EQ(SettingsKeys::lastposX.read(s), -1069.75f);
    EXPECT_EQ(SettingsKeys::lastposY.read(s), 41.0f);
    EXPECT_EQ(SettingsKeys::lastposZ.read(s), -1136.54f);

    s.setInt("mission_12", 3);
    s.setInt("mission_13", 4);
    EXPECT_EQ(SettingsKeys::mission(12).read(s), 3);
    EXPECT_EQ(SettingsKeys::mission(13).read(s), 0) << "more than 3 stars is not a record";
    // The separators differ between the families of keys, as in mission_12, star-7 and achiev5.
    // The exact spelling matters, since a changed name would no longer find the values in existing
    // saves.
    EXPECT_EQ(SettingsKeys::mission(12).name, "mission_12");
    EXPECT_EQ(SettingsKeys::star("7").name, "star-7");
    EXPECT_EQ(SettingsKeys::rendererOf("car5").name, "renderer-car5");
    EXPECT_EQ(SettingsKeys::iap("car9").name, "iap-car9");
    EXPECT_EQ(SettingsKeys::iapTire(3).name, "iap-tire3");
    EXPECT_EQ(SettingsKeys::iapSmokeColor(2).name, "iap-smokecolor2");
    EXPECT_EQ(SettingsKeys::achiev(5).name, "achiev5");
    EXPECT_EQ(SettingsKeys::secfirstlaunch.read(s), "0");

    // The loop above ended by storing infinity, so finding infinity again proves the write was
    // refused. This check depends on kInf being the last case there; -1 would mean the key is
    // gone.
    SettingsKeys::fuel.write(s, kNaN);
    EXPECT_EQ(s.getFloat("fuel", -1), kInf) << "a NaN is never written over a stored value";
    SettingsKeys::coins.write(s, 77);
    EXPECT_EQ(s.getInt("coins"), 77);
}

TEST_F(SettingsLoaderTest, ASaveOnDiskWithHostileValues) {
    const fs::path dir = fs::temp_directory_path() / ("vantorra-core-" + std::to_string(::getpid()));
    // Clears anything an earlier run with the same process id may have left.
    fs::remove_all(dir);
    {
        auto s = Store::open(dir.string());
        writeGoodSave(*s);
        s->setInt("car", 99);
        s->setFloat("maxspeed", kInf);
        s->setString("coins", "NaN");
        // The save must succeed and the store must go out of scope before the engine opens the
        // same directory.
        ASSERT_TRUE(s->save());
    }
    engine::EngineDef def;
    def.dataDir = dir.string();
    engine::Engine eng(def);
    // Stops here if the engine's store is not backed by the directory, since the comparison below
    // would then say nothing about the file.
    ASSERT_TRUE(eng.store().persistent());
    Loaded want = kGood;
    want.car = 1;
    want.maxspeed = 0;
    want.coins = 0;
    expectLoaded(loadAll(eng.store()), want, "reopened from disk");
    fs::remove_all(dir);
}

TEST_F(SettingsLoaderTest, MissingPackagedAssetsFallBack) {
    engine::AssetRegistry assets;
    // The builder is a bare placeholder, because this test is about which names are registered.
    auto none = [](engine::Scene& s) -> engine::Object& { return s.createObject("x"); };

    // Before any content is packaged only the range check applies.
    Config.CAR = 7;
    Config.TIRE = 40;
    Config.RENDERER = 12;
    SettingsLoader::FallBackToPackagedAssets(assets);
    EXPECT_EQ(Config.CAR, 7);
    EXPECT_EQ(Config.TIRE, 40);
    EXPECT_EQ(Config.RENDERER, 12);

    // Car 7 is present just as carModel/Car7 and tire 40 not at all, so they fall back to 1 and 0,
    // while style 12 has its cuberenderer12 entry. From the first registered asset on, a missing
    // name counts as not packaged.
    for (const char* n : {"car/Car1", "car/Car2", "carModel/Car7", "tire/Tire0", "tire/Tire3",
                          "renderer/cuberenderer0", "renderer/cuberenderer12"}) {
        assets.add(n, none);
    }
    SettingsLoader::FallBackToPackagedAssets(assets);
    EXPECT_EQ(Config.CAR, 1) << "a garage model is not a drivable car";
    EXPECT_EQ(Config.TIRE, 0);
    EXPECT_EQ(Config.RENDERER, 12) << "a packaged style is kept";

    // The opposite case: choices that are registered and differ from the fallbacks must stay,
    // which shows the call does not simply reset them.
    Config.CAR = 2;
    Config.TIRE = 3;
    SettingsLoader::FallBackToPackagedAssets(assets);
    EXPECT_EQ(Config.CAR, 2);
    EXPECT_EQ(Config.TIRE, 3);
}

}  // namespace
