#include "tests/game/car/CarSceneFixture.h"

#include "game/car/ReflectionCube.h"
#include "game/car/CarInfoInGame.h"
#include "game/car/TerrainSplat.h"
#include "game/car/TerrainTexture.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Utils.h"
#include "game/ui/Toast.h"
#include "game/car/DriftManager.h"

#include "engine/render/ImageCodec.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiText.h"
#include "tests/engine/LogCapture.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include <unistd.h>

namespace {

using test::CarScene;

// Frames of the per-frame drift rule with the controller's report forced, at 60 fps.
void slide(CarScene& s, bool sliding, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
        s.physics->UpdateDriftStatus(sliding);
        s.eng.frame(1.0 / 60.0);
        s.physics->UpdateDriftStatus(sliding);
    }
}

// The gauge's timing: full (1.2) after a steady slide; once the rear stops sliding, scoring stops
// after about 0.3 s and the drift banks after about 1.15 s. The multiplier climbs one step at a
// time through 200, 1200 and 3200 points and at 4 points grow by 400 a second.
TEST(DriftRule, GaugeTimingAndMultiplierSteps) {
    CarScene s;
    Config.Step = ConfigState::stepInGame;
    s.vehicle->setEnabled(false);  // the test plays the controller's report itself
    s.run(1.5);                    // the body settles on the ground (a hit: a second of cool-down)
    slide(s, true, 0.25);
    EXPECT_TRUE(s.physics->isDrifting);
    EXPECT_LT(s.physics->delayDrift, 1.0f) << "no points in the first quarter second";
    EXPECT_EQ(s.physics->driftPoint, 0.0f);
    int factor = 0;
    std::vector<float> stepAt;
    for (int i = 0; i < 60 * 16; ++i) {
        slide(s, true, 1.0 / 60.0);
        if (s.physics->driftFactor != factor) {
            EXPECT_EQ(s.physics->driftFactor, factor + 1) << "one step at a time";
            factor = s.physics->driftFactor;
            stepAt.push_back(s.physics->driftPoint);
        }
    }
    ASSERT_EQ(stepAt.size(), 4u);
    EXPECT_EQ(stepAt[0], 0.0f) << "factor 1 at once, the first scoring frame adds nothing";
    EXPECT_GT(stepAt[1], 200.0f);
    EXPECT_LT(stepAt[1], 205.0f);
    EXPECT_GT(stepAt[2], 1200.0f);
    EXPECT_GT(stepAt[3], 3200.0f);
    EXPECT_FLOAT_EQ(s.physics->delayDrift, 1.2f);
    const float p0 = s.physics->driftPoint;
    slide(s, true, 1.0);
    EXPECT_NEAR(s.physics->driftPoint - p0, 400.0f, 1.0f);

    // Let go: scoring stops after ~0.3 s, the drift banks after ~1.15 s.
    double t = 0.0, stopScoring = -1.0, banked = -1.0;
    while (t < 3.0 && banked < 0.0) {
        slide(s, false, 1.0 / 60.0);
        t += 1.0 / 60.0;
        if (stopScoring < 0.0 && !s.physics->isDriftScoring) stopScoring = t;
        if (!s.physics->isDrifting) banked = t;
    }
    EXPECT_NEAR(stopScoring, 0.3, 0.05);
    EXPECT_NEAR(banked, 1.15, 0.05);
    const int points = s.physics->driftPointTotal;
    EXPECT_EQ(Config.COINS, points / 10);
    EXPECT_EQ(SettingsKeys::coins.read(s.eng.store()), points / 10);
}

// Free-ride coins: one per 10 points, remainder dropped, the balance stopping at the top instead
// of wrapping; a small drift still shows its "+0"; a mission subscriber takes the drift instead
// and no coin is paid.
TEST(DriftRule, FreeRideCoinsAndMissionSubscribers) {
    struct Case {
        int points;
        int gain;
        int balance = 500;
    };
    for (const Case& c : {Case{1234, 123}, Case{9, 0}, Case{0, 0}, Case{10, 1}, Case{1234, 50, INT_MAX - 50}}) {
        CarScene s;
        Config.COINS = c.balance;
        s.hud->UpdatePointFreeFlight(c.points);
        EXPECT_EQ(Config.COINS, c.balance + c.gain) << c.points;
        EXPECT_EQ(SettingsKeys::coins.read(s.eng.store()), c.balance + c.gain) << c.points;
        EXPECT_EQ(s.hud->totalCoinsGain->text, "+" + std::to_string(c.gain)) << c.points;
        if (c.balance != 500) continue;
        EXPECT_EQ(s.hud->totalCoins->text, "500") << "the old total until the roll-up";
        s.run(1.2);
        EXPECT_EQ(s.hud->StepDrawCoins(), 1) << c.points;
        s.run(0.9);
        EXPECT_EQ(s.hud->totalCoins->text, c.gain ? Utils::FormatSpaceNumber(500 + c.gain) : "500") << c.points;
    }

    CarScene s;
    int told = 0;
    s.physics->GetDriftPointFunc.add(&told, [&] { ++told; });
    s.physics->driftPoint = 812.4f;
    s.physics->DriftEnd(true);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(s.physics->driftPointTotal, 812);
    EXPECT_EQ(Config.COINS, 0) << "a mission's drift pays no coins";
    s.physics->GetDriftPointFunc.remove(&told);
    s.physics->driftPoint = 100.0f;
    s.physics->DriftEnd(true);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Config.COINS, 10);
}

// The painted body comes from the data folder by content, whatever the ".Png" name says; a file
// that is missing, truncated, not an image or enormous leaves the stock paint and the file.
TEST(DriftRule, PaintedBodyIsDecodedByContentAndBadFilesKeepTheStockPaint) {
    const std::string dir = testing::TempDir() + "vantorra_paint-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    auto paint = engine::render::Texture::create(64, 64);
    paint->fill({0.9f, 0.1f, 0.1f, 1.0f});
    const std::vector<std::uint8_t> jpeg = engine::render::ImageCodec::encodeJpeg(*paint, 90);
    const std::vector<std::uint8_t> png = engine::render::ImageCodec::encodePng(*paint);
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        bool exists;
        bool painted;
    };
    std::vector<std::uint8_t> header(24, 0);
    header[0] = 0x89, header[1] = 'P', header[2] = 'N', header[3] = 'G';
    const std::vector<Case> cases = {
        {"png", png, true, true},
        {"jpeg named .Png", jpeg, true, true},
        {"missing", {}, false, false},
        {"truncated", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 3)), true, false},
        {"not an image", std::vector<std::uint8_t>(300, 'x'), true, false},
        {"empty", {}, true, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir + "/car1.Png");
        if (c.exists) {
            std::ofstream f(dir + "/car1.Png", std::ios::binary);
            f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        test::LogCapture logs;
        test::CityCarScene city(dir);
        ASSERT_NE(city.info, nullptr) << c.name;
        const auto& mat = city.info->BodyRenderer->material;
        std::string said;
        for (const auto& l : logs.lines) said += l + "\n";
        ASSERT_NE(mat->texture, nullptr) << c.name;
        EXPECT_EQ(mat->texture->width() == 64, c.painted) << c.name << "\n"
                                                          << said;
        if (!c.painted) {
            EXPECT_EQ(mat->texture->name, "stock body") << c.name;
        }
        EXPECT_NE(mat->reflection, nullptr) << c.name << ": the reflection is set in every case";
        EXPECT_EQ(std::filesystem::exists(dir + "/car1.Png"), c.exists) << c.name << ": the file is left alone";
    }
    Config = ConfigState{};
    std::filesystem::remove_all(dir);
}

// The terrain probe: the first layer above 0.5 in the cell under a position, 0 when none is, and
// positions on or past the edges answer from the nearest edge cell.
TEST(DriftRule, TerrainProbeClampsToTheEdgeCells) {
    TerrainSplat splat;
    splat.position = {-100.0f, 0.0f, -50.0f};
    splat.size = {200.0f, 10.0f, 100.0f};
    splat.alphamapWidth = 4;
    splat.alphamapHeight = 2;
    // Layers of each cell, row z=0 then z=1: 0,1,2,3 / 3,2,none,0.
    const int layers[2][4] = {{0, 1, 2, 3}, {3, 2, -1, 0}};
    for (int z = 0; z < 2; ++z) {
        for (int x = 0; x < 4; ++x) {
            for (int l = 0; l < 4; ++l) splat.weights.push_back(layers[z][x] == l ? 0.9f : 0.03f);
        }
    }
    TerrainTexture probe(&splat);
    ASSERT_EQ(probe.mNumTextures, 4);
    struct Case {
        glm::vec2 xz;
        int layer;
    };
    const std::vector<Case> cases = {
        {{-99.0f, -49.0f}, 0},
        {{-40.0f, -49.0f}, 1},
        {{60.0f, -1.0f}, 3},
        {{-60.0f, 10.0f}, 3},
        {{20.0f, 10.0f}, 0},    // no layer above 0.5
        {{100.0f, 50.0f}, 0},   // the far corner: last cell (z 1, x 3)
        {{100.0f, -50.0f}, 3},  // far x edge, first row
        {{500.0f, -500.0f}, 3},
        {{-500.0f, 500.0f}, 3},
        {{-101.0f, 0.0f}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(probe.GetTextureID({c.xz.x, 0.0f, c.xz.y}), c.layer) << c.xz.x << "," << c.xz.y;
    EXPECT_EQ(probe.GetTextureID({NAN, 0.0f, 0.0f}), 0);
    EXPECT_EQ(TerrainTexture(nullptr).GetTextureID({1, 2, 3}), 0);
}

}  // namespace

namespace {

// A bank the store cannot save (another process holds its lock): the frame is not held up, the
// player is told, the "coins" report (which says the total is stored) waits, and a later frame
// saves it.
TEST(DriftRule, ABankThatCannotBeSavedYetIsToldAndSavedOnALaterFrame) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantorra-bank-locked-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    engine::EngineDef def;
    def.dataDir = dir.string();
    Config = ConfigState{};
    {
        engine::Engine eng(def);
        DriftManager* hud = nullptr;
        eng.scenes().add("Bank", [&](engine::Scene& scene) {
            scene.createObject("Toast").addComponent<Toast>();
            hud = &scene.createObject("Hud").addComponent<DriftManager>();
        });
        eng.scenes().load("Bank");
        eng.frame(1.0 / 60.0);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        auto reported = [&](const char* event) {
            int n = 0;
            for (const std::string& e : eng.events().recent()) n += e.find(event) != std::string::npos;
            return n;
        };

        test::LogCapture logs;
        Config.COINS = 500;
        const auto t0 = std::chrono::steady_clock::now();
        hud->UpdatePointFreeFlight(1234);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 0.05);
        eng.frame(1.0 / 60.0);
        EXPECT_EQ(Config.COINS, 623);
        EXPECT_EQ(reported("\"event\":\"coins\""), 0);
        EXPECT_EQ(reported("\"event\":\"save_failed\""), 1);
        ASSERT_TRUE(Config.myToast.get());
        EXPECT_TRUE(Config.myToast->shown());
        EXPECT_EQ(Config.myToast->toastText, "保存失败");

        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        for (int i = 0; i < 90; ++i) eng.frame(1.0 / 60.0);
        EXPECT_EQ(reported("\"event\":\"coins\",\"t\""), 1);
        EXPECT_NE(eng.events().recent().back().find("\"total\":623"), std::string::npos);
        EXPECT_EQ(SettingsKeys::coins.read(*engine::SettingsStore::open(dir.string())), 623);
    }
    Config = ConfigState{};
    std::filesystem::remove_all(dir);
}

}  // namespace
