/*
 * Checks the shared Config record and the services that report through the log. The first test
 * reads a fresh ConfigState, the second shows that plain values in Config outlive a scene and an
 * engine while object handles go null, and the third drives the service components with a captured
 * log. The fixture resets Config around each test, so a value set here, such as DEBUG = false,
 * does not reach the next one.
 */
#include "game/core/AdvertisingService.h"
#include "game/core/AgeNotice.h"
#include "game/core/AnalyticsService.h"
#include "game/core/CrossPromotionService.h"
#include "game/core/RatingPrompt.h"

#include "CoreTestSupport.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace {

using ConfigTest = CoreTest;

// Defaults that differ from a zeroed record: each one is read by some component before anything sets it.
TEST_F(ConfigTest, ProcessDefaults) {
    // A local record is read instead of the global Config, so the result rests on the member
    // initialisers alone.
    const ConfigState c;
    EXPECT_EQ(c.CAR, 3);
    EXPECT_EQ(c.screenDPI, 1.0f);
    EXPECT_EQ(c.FictifWidth, 800.0f);
    EXPECT_EQ(c.FictifHeight, 480.0f);
    EXPECT_EQ(c.HeightRealRatio, 480.0f);
    EXPECT_EQ(c.TwoPi, 6.2831855f);
    EXPECT_EQ(c.Pad, 1);
    EXPECT_EQ(c.CarDamage, 1.0f);
    EXPECT_EQ(c.SpeedAdjust, 4.0f);
    EXPECT_EQ(c.slowMotionSpeed, 0.2f);
    EXPECT_TRUE(c.DEBUG);
    EXPECT_TRUE(c.showIntro);
    EXPECT_TRUE(c.checkLowFps);
    EXPECT_TRUE(c.isCanShowHaoPingPanel);
    EXPECT_EQ(c.constLowFps, 25);
    EXPECT_EQ(c.PubHz, 2);
    EXPECT_EQ(c.COLORSMOKE, glm::vec4(0.0f));
    EXPECT_EQ(c.ForceRotationCopter, engine::quat::identity());
    EXPECT_EQ(c.BundleID, "com.brellix.Vantorra");
    EXPECT_EQ(c.GameName, "Vantorra");
    EXPECT_FALSE(c.MyPlayer || c.myMissionManager || c.AllControl || c.myToast);
    EXPECT_EQ(c.currentMISSION, nullptr);
    // These step and type numbers are checked at compile time, so renumbering one stops the build
    // rather than failing a test.
    static_assert(ConfigState::stepPauseLowFps == 33 && ConfigState::stepShowMissions == 11);
    static_assert(ConfigState::typeTrackDrift == 47 && ConfigState::touchUp == 5 && ConfigState::mstepEnd == 3);
}

TEST_F(ConfigTest, StateOutlivesScenesAndEngines) {
    {
        engine::Engine eng;
        eng.scenes().add("a", [](engine::Scene& s) { Config.AllControl = s.createObject("AllControl").handle(); });
        eng.scenes().add("b", [](engine::Scene&) {});
        eng.scenes().load("a");
        eng.frame(1.0 / 60.0);
        Config.COINS = 1234;
        // Without this check the later null test could pass on a handle that was never set.
        ASSERT_TRUE(Config.AllControl);
        eng.scenes().load("b");
        eng.frame(1.0 / 60.0);
        EXPECT_FALSE(Config.AllControl) << "a reference into an unloaded scene reads as null";
        EXPECT_EQ(Config.AllControl.get(), nullptr);
    }
    // The engine has been destroyed at the end of the block above, yet the coins remain because
    // Config does not belong to it.
    EXPECT_EQ(Config.COINS, 1234);
}

TEST_F(ConfigTest, ServiceStandInsOnlyLog) {
    std::vector<std::string> lines;
    // The sink writes into the local vector by reference, so the previous one must be put back
    // before the vector goes out of scope.
    auto previous = engine::setLogSink([&](engine::LogLevel, double, std::string_view m) { lines.emplace_back(m); });
    engine::Engine eng;
    eng.scenes().add("s", [](engine::Scene& s) {
        engine::Object& o = s.createObject("Services");
        o.addComponent<AdvertisingService>();
        o.addComponent<AnalyticsService>();
        o.addComponent<CrossPromotionService>();
        o.addComponent<RatingPrompt>();
        o.addComponent<AgeNotice>();
    });
    eng.scenes().load("s");
    eng.frame(1.0 / 60.0);
    engine::Object& o = *eng.scene()->find("Services");
    auto& ads = *o.getComponent<AdvertisingService>();
    auto& analytics = *o.getComponent<AnalyticsService>();
    ads.showRewardedVideo("car5", {});
    analytics.screenView("Garage");
    o.getComponent<CrossPromotionService>()->showPanel();
    o.getComponent<RatingPrompt>()->ask();
    o.getComponent<AgeNotice>()->show();
    // Everything after this line runs with DEBUG off and must add no log text, but it still counts
    // as a request. That is why both counters end at 2: one call made with DEBUG on and one with
    // it off.
    Config.DEBUG = false;
    ads.showInterstitial();
    analytics.event("mission_won");
    engine::setLogSink(previous);

    auto has = [&](std::string_view part) {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(has(" : Admob: show rewarded video (car5)"));
    EXPECT_TRUE(has(" : Analytics: screen (Garage)"));
    EXPECT_TRUE(has("IASController: show panel"));
    EXPECT_TRUE(has("RatingPrompt: ask"));
    EXPECT_TRUE(has("AgeNotice: show"));
    EXPECT_FALSE(has("show full-screen")) << "quiet without DEBUG";
    EXPECT_FALSE(has("mission_won"));
    EXPECT_EQ(ads.requestCount(), 2);
    EXPECT_EQ(analytics.requestCount(), 2);
}

}  // namespace
