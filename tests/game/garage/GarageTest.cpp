// The garage as the player meets it: the catalogue's locks, buying with coins, waiting cars,
// browsing, the selected car, the views and the ways out.
#include "game/garage/GarageTestSupport.h"
#include "tests/game/car/CarSceneFixture.h"

#include "content/Content.h"
#include "content/cars/CarTestGround.h"

#include "game/car/CarInfoInGame.h"
#include "game/car/PaintedBody.h"
#include "game/car/ReflectionCube.h"
#include "game/core/AdvertisingService.h"
#include "game/core/PackagedAssets.h"
#include "game/core/Utils.h"
#include "game/garage/BuyWarning.h"
#include "game/garage/GarageShopMenu.h"
#include "game/garage/GarageRules.h"
#include "game/ui/ScreenPainter.h"
#include "game/ui/Toast.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/CubeMap.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"

#include "engine/scene/SceneManager.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <memory>

namespace {

using garage_test::GarageRun;

auto presetCoins(int coins, int car = 1) {
    return [=](engine::SettingsStore& s) {
        SettingsKeys::coins.write(s, coins);
        SettingsKeys::car.write(s, car);
    };
}

// Browses to car n (1-based) and lets the switch finish.
void showCar(GarageRun& r, int n) {
    while (r.g().currentCar() + 1 < n) {
        r.g().NextCar();
        r.run(0.2);
    }
    while (r.g().currentCar() + 1 > n) {
        r.g().PreviousCar();
        r.run(0.2);
    }
}

TEST(Garage, OpensOnTheSelectedCarAndMakesTheRestHidden) {
    GarageRun r(presetCoins(0, 3));
    ASSERT_EQ(r.sceneName(), "Garage");
    EXPECT_EQ(r.g().currentCar(), 2);
    EXPECT_EQ(r.shownId(), "car3");
    int made = 0, shown = 0;
    for (auto& h : r.g().allCars) {
        if (h.get()) ++made;
        if (h.get() && h.get()->activeSelf()) ++shown;
    }
    EXPECT_EQ(made, 10);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(r.g().allPoints[2], r.g().pointOn);
    EXPECT_EQ(r.g().allPoints[0], r.g().pointOff);
    // Car 3 costs coins and is not owned: locked, no way to drive or customise it.
    EXPECT_TRUE(r.up(r.g().lockOverlay));
    EXPECT_FALSE(r.up(r.g().m_BtnJiXu));
    EXPECT_FALSE(r.g().viewMoveTireBT);
    EXPECT_TRUE(r.g().viewMoveBuyBT);
    EXPECT_EQ(r.g().txtStarU, "4 500");
}

// A free car is selected the moment it is shown; a priced one that is not owned never is.
TEST(Garage, ShowingAnAvailableCarSelectsItAndALockedOneDoesNot) {
    GarageRun r(presetCoins(0, 1));
    showCar(r, 2);
    EXPECT_EQ(Config.CAR, 1);
    EXPECT_TRUE(r.up(r.g().lockOverlay));
    showCar(r, 1);
    EXPECT_EQ(Config.CAR, 1);
    EXPECT_FALSE(r.up(r.g().lockOverlay));
    EXPECT_TRUE(r.up(r.g().m_BtnJiXu));
    EXPECT_TRUE(r.g().viewMoveTireBT);

    GarageRun owned([](engine::SettingsStore& s) {
        SettingsKeys::iap("car2").write(s, 1);
    });
    showCar(owned, 2);
    EXPECT_EQ(Config.CAR, 2);
    EXPECT_EQ(SettingsKeys::car.read(*owned.onDisk()), 2);
}

TEST(Garage, BuyingWithCoins) {
    struct Case {
        const char* what;
        int coins;
        bool ownedBefore;
        int coinsAfter;
        bool owned;
    } cases[] = {
        {"more than the price", 2500, false, 500, true},
        {"exactly the price", 2000, false, 0, true},
        {"too few coins", 1999, false, 1999, false},
        {"already owned: never paid twice", 5000, true, 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GarageRun r([&](engine::SettingsStore& s) {
            SettingsKeys::coins.write(s, c.coins);
            if (c.ownedBefore) SettingsKeys::iap("car2").write(s, 1);
        });
        showCar(r, 2);
        r.g().clickUnlockCar();
        r.frame();
        EXPECT_EQ(Config.COINS, c.coinsAfter);
        EXPECT_EQ(r.g().CoinsUI, Utils::FormatSpaceNumber(c.coinsAfter));
        auto disk = r.onDisk();
        EXPECT_EQ(SettingsKeys::coins.read(*disk), c.coinsAfter);
        EXPECT_EQ(SettingsKeys::iap("car2").read(*disk), c.owned ? 1 : 0);
        EXPECT_EQ(SettingsKeys::car.read(*disk), c.owned ? 2 : 1);
        EXPECT_EQ(r.up(r.g().m_BtnJiXu), c.owned);
        ASSERT_TRUE(Config.myToast.get());
        EXPECT_EQ(Config.myToast.get()->toastText == "你没有足够的硬币", !c.owned);
    }
}

TEST(Garage, WaitingCarCountsDownFromTheFirstOpening) {
    const double now = GarageRules::SecondsNow();
    auto preset = [](double firstOpening) {
        return [=](engine::SettingsStore& s) {
            SettingsKeys::secfirstlaunch.write(s, fmt::format("{:.3f}", firstOpening));
        };
    };
    GarageRun r(preset(now - 23 * 3600.0));
    showCar(r, 4);  // waits one day
    EXPECT_TRUE(r.g().countdownRunning());
    // The clock runs while the garage is built: an hour less what has passed since `now`.
    const double passed = GarageRules::SecondsNow() - now;
    EXPECT_LE(r.g().timeLeft(), 3600.0 + 1.0);
    EXPECT_GE(r.g().timeLeft(), 3600.0 - passed - 1.0);
    EXPECT_TRUE(r.up(r.g().waitOverlay));
    EXPECT_FALSE(r.up(r.g().lockOverlay));
    EXPECT_FALSE(r.g().viewMoveTireBT);
    EXPECT_FALSE(r.g().viewMoveSmokeBT);
    EXPECT_FALSE(r.g().viewMovePaintBT);
    EXPECT_FALSE(r.up(r.g().m_BtnJiXu));
    EXPECT_EQ(Config.CAR, 1);
    const double left = r.g().timeLeft();
    r.run(30.05);  // the countdown keeps time with the clock
    EXPECT_NEAR(r.g().timeLeft(), left - 30.0, 0.01);
    // The shown text is the countdown's; under 59 minutes only if building took more than half a minute.
    EXPECT_EQ(r.g().txtTimeUnlock, GarageRules::Countdown(r.g().timeLeft()));
    EXPECT_EQ(r.g().txtTimeUnlock.substr(0, 3), "0h ");
    // The first opening is never rewritten.
    EXPECT_EQ(SettingsKeys::secfirstlaunch.read(*r.onDisk()), fmt::format("{:.3f}", now - 23 * 3600.0));

    GarageRun later(preset(now - 25 * 3600.0));
    showCar(later, 4);  // by way of the locked cars 2 and 3
    EXPECT_FALSE(later.g().countdownRunning());
    EXPECT_TRUE(later.up(later.g().m_BtnJiXu));
    EXPECT_FALSE(later.up(later.g().waitOverlay));
    EXPECT_TRUE(later.g().viewMoveTireBT);
    EXPECT_EQ(Config.CAR, 4);
    EXPECT_EQ(SettingsKeys::car.read(*later.onDisk()), 4);
}

TEST(Garage, FirstOpeningIsWrittenOnceAndKept) {
    GarageRun r;
    const std::string first = SettingsKeys::secfirstlaunch.read(*r.onDisk());
    const double at = std::strtod(first.c_str(), nullptr);
    EXPECT_NEAR(at, GarageRules::SecondsNow(), 60.0);
    EXPECT_DOUBLE_EQ(r.g().timeFirstLaunch(), at);
    r.newRun();
    EXPECT_EQ(SettingsKeys::secfirstlaunch.read(*r.onDisk()), first);
    EXPECT_DOUBLE_EQ(r.g().timeFirstLaunch(), at);
}

// A first opening stored as text that is no time (a comma locale's "1,5e" or garbage) is unset:
// it is written afresh, and a comma decimal keeps its fraction.
TEST(Garage, FirstOpeningInAnyLocaleOrBrokenIsReadSafely) {
    {
        GarageRun r([](engine::SettingsStore& s) { SettingsKeys::secfirstlaunch.write(s, "504921600,750"); });
        EXPECT_DOUBLE_EQ(r.g().timeFirstLaunch(), 504921600.75);
        EXPECT_EQ(SettingsKeys::secfirstlaunch.read(*r.onDisk()), "504921600,750") << "kept as it was";
    }
    GarageRun r([](engine::SettingsStore& s) { SettingsKeys::secfirstlaunch.write(s, "soon"); });
    EXPECT_NEAR(r.g().timeFirstLaunch(), GarageRules::SecondsNow(), 60.0);
    EXPECT_EQ(GarageRules::ParseFirstLaunch(SettingsKeys::secfirstlaunch.read(*r.onDisk())), r.g().timeFirstLaunch());
}

// The reflection style of the car on show is previewed on the garage model; only the selected car
// puts its style into "renderer", which the city gives the driven car.
TEST(Garage, OnlyTheSelectedCarSetsTheDrivenCarsReflection) {
    GarageRun r([](engine::SettingsStore& s) {
        SettingsKeys::car.write(s, 1);
        SettingsKeys::rendererOf("car1").write(s, 2);
        SettingsKeys::rendererOf("car2").write(s, 3);
    });
    EXPECT_EQ(Config.RENDERER, 2);
    showCar(r, 2);  // locked: 2 000 coins, none owned
    ASSERT_EQ(Config.CAR, 1);
    EXPECT_EQ(Config.RENDERER, 2);
    EXPECT_EQ(SettingsKeys::renderer.read(*r.onDisk()), 2);
    engine::Object* holder = r.eng->assets().instantiate(*r.eng->scene(), PackagedAssets::cubeRenderer(3));
    ASSERT_NE(holder, nullptr);
    CarInfo* shown = r.g().shownCarInfo();
    ASSERT_TRUE(shown && shown->BodyRenderer.get() && shown->BodyRenderer->material);
    EXPECT_EQ(shown->BodyRenderer->material->reflection, holder->getComponent<ReflectionCube>()->cube) << "the preview";

    showCar(r, 1);
    EXPECT_EQ(Config.RENDERER, 2);
    Config.COINS = 5000;
    showCar(r, 2);
    r.g().clickUnlockCar();
    EXPECT_EQ(Config.CAR, 2);
    EXPECT_EQ(Config.RENDERER, 3);
    EXPECT_EQ(SettingsKeys::renderer.read(*r.onDisk()), 3);
}

// A car that offers the video unlock gets it when its video was watched to the end, once, even
// when the player browsed on meanwhile; no coins are taken, and an unwatched video grants nothing.
TEST(Garage, AWatchedVideoUnlocksTheCarAskedForOnce) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "not watched");
        GarageRun r(presetCoins(100));
        CarInfo* car2 = r.g().allCars[1].get()->getComponent<CarInfo>();
        car2->isCanShowVideoWithCar = true;
        auto* ads = r.eng->scene()->findIncludingInactive(StartUp::kAdmob)->getComponentInChildren<AdvertisingService>(true);
        ASSERT_NE(ads, nullptr);
        ads->videoSeconds = 2.0f;
        ads->videoWatched = watched;
        showCar(r, 2);
        EXPECT_TRUE(r.up(r.g().m_videoWithCarBtn));
        r.g().videoCallBack();
        r.g().videoCallBack();  // a second press while it plays asks for nothing more
        showCar(r, 3);
        r.run(2.5);
        EXPECT_EQ(SettingsKeys::iap("car2").read(*r.onDisk()), watched ? 1 : 0);
        EXPECT_EQ(SettingsKeys::iap("car3").read(*r.onDisk()), 0) << "the car on show when it ended";
        EXPECT_EQ(Config.CAR, watched ? 2 : 1);
        EXPECT_EQ(SettingsKeys::car.read(*r.onDisk()), watched ? 2 : 1);
        EXPECT_EQ(Config.COINS, 100);
        EXPECT_EQ(r.shownId(), "car3");
        // A car without the offer: the button's operation does nothing.
        r.g().videoCallBack();
        r.run(2.5);
        EXPECT_EQ(SettingsKeys::iap("car3").read(*r.onDisk()), 0);
    }
}

// The painted picture of a car is let go when it is replaced: showing the car again loads it
// afresh, and the old copy is not kept anywhere.
TEST(Garage, APaintedBodyPictureIsReleasedWhenReplaced) {
    GarageRun r;
    auto picture = engine::render::Texture::create(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) picture->setPixel(x, y, glm::vec4(0.9f, 0.1f, 0.1f, 1.0f));
    }
    ASSERT_TRUE(PaintedBody::Save(*picture, r.dir.string(), "car1"));
    showCar(r, 2);
    showCar(r, 1);
    CarInfo* car1 = r.g().shownCarInfo();
    std::weak_ptr<engine::render::Texture> first = car1->BodyRenderer->material->texture;
    ASSERT_FALSE(first.expired());
    ASSERT_NE(first.lock(), car1->MainTexture ? car1->MainTexture->texture : nullptr);
    showCar(r, 2);
    showCar(r, 1);
    r.frame();
    EXPECT_TRUE(first.expired()) << "the first load is still held";
    std::weak_ptr<engine::render::Texture> second = car1->BodyRenderer->material->texture;
    ASSERT_TRUE(PaintedBody::Remove(r.dir.string(), "car1"));
    showCar(r, 2);
    showCar(r, 1);
    r.frame();
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(car1->BodyRenderer->material->texture, car1->MainTexture ? car1->MainTexture->texture : nullptr);
}

// The body the city puts on car 1 for the picture in `dir`: its texture's width, 0 for stock.
int cityBodyWidth(const std::string& dir) {
    test::CityCarScene city(dir);
    if (!city.info) return -1;
    const auto& mat = city.info->BodyRenderer->material;
    return mat->texture && mat->texture->name != "stock body" ? mat->texture->width() : 0;
}

// One rule for a painted body wherever it is shown: a picture the garage shows painted, the
// city drives painted, and one it refuses leaves both stock.
TEST(Garage, APaintedBodyIsShownAlikeInTheGarageAndTheCity) {
    struct Case {
        const char* name;
        int width;
        bool painted;
    };
    const Case cases[] = {
        {"at the limit", PaintedBody::kMaxSide, true},
        {"one past it", PaintedBody::kMaxSide + 1, false},
        {"twice the limit", PaintedBody::kMaxSide * 2, false},
    };
    GarageRun r;
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> png = engine::render::ImageCodec::encodePng(*engine::render::Texture::create(c.width, 4));
        ASSERT_TRUE(engine::render::ImageCodec::writeFile((r.dir / "car1.Png").string(), png)) << c.name;
        r.newRun();
        const auto& shown = r.g().shownCarInfo()->BodyRenderer->material->texture;
        const int garageWidth = shown && shown->name != "stock body" ? shown->width() : 0;
        EXPECT_EQ(garageWidth, c.painted ? c.width : 0) << c.name << ": the garage";
        EXPECT_EQ(cityBodyWidth(r.dir.string()), c.painted ? c.width : 0) << c.name << ": the city";
    }
}

TEST(Garage, RatingRewardGrantsCarNineWithoutCoins) {
    GarageRun r([](engine::SettingsStore& s) { SettingsKeys::isCanShow.write(s, 1); });
    showCar(r, 9);
    EXPECT_EQ(Config.CAR, 9);
    EXPECT_EQ(Config.COINS, 0);
    EXPECT_EQ(SettingsKeys::iap("car9").read(*r.onDisk()), 1);
    EXPECT_TRUE(r.up(r.g().m_BtnJiXu));
}

TEST(Garage, BrowsingStopsAtBothEndsAndIgnoresAPressDuringTheSwitch) {
    GarageRun r;
    r.g().PreviousCar();
    EXPECT_EQ(r.g().currentCar(), 0);
    EXPECT_EQ(r.g().carStep(), 0);

    r.g().NextCar();
    EXPECT_EQ(r.g().carStep(), 2);
    r.g().NextCar();  // mid-switch
    EXPECT_EQ(r.g().currentCar(), 1);
    r.frame();
    // Half-way the old car is smaller and the new one not yet grown.
    engine::Object* oldCar = r.g().allCars[0].get();
    engine::Object* newCar = r.g().allCars[1].get();
    ASSERT_TRUE(oldCar && newCar);
    r.frame();
    r.frame();
    EXPECT_LT(oldCar->transform().localScale().x, 1.0f);
    r.run(0.2);
    EXPECT_EQ(r.g().carStep(), 0);
    EXPECT_FALSE(oldCar->activeSelf());
    EXPECT_TRUE(newCar->activeSelf());
    EXPECT_FLOAT_EQ(newCar->transform().localScale().x, 1.0f);
    EXPECT_EQ(r.g().allPoints[1], r.g().pointOn);
    EXPECT_EQ(r.g().allPoints[0], r.g().pointOff);

    showCar(r, 10);
    r.g().NextCar();
    EXPECT_EQ(r.g().currentCar(), 9);
    EXPECT_EQ(r.g().carStep(), 0);
    EXPECT_EQ(r.shownId(), "car10");
}

TEST(Garage, BackLeavesTheViewFirstThenTheGarage) {
    GarageRun r;
    r.g().SelectCustumView(CamGarage::kViewTire);
    r.run(1.0);
    r.press(engine::Key::Escape);
    EXPECT_EQ(r.sceneName(), "Garage");
    EXPECT_EQ(r.g().StepView, CamGarage::kViewCar);
    r.run(1.0);
    r.press(engine::Key::Escape);
    r.frame();
    EXPECT_EQ(r.sceneName(), "Menu");
    EXPECT_EQ(SettingsKeys::isFirstGame.read(*r.onDisk()), 2);
}

// The music goes on from where the menu left it and the menu gets it back where the garage left it.
TEST(Garage, MusicPositionIsSharedWithTheMenu) {
    GarageRun r({}, 800, 480, 2.5f);
    ASSERT_TRUE(r.g().music.get());
    EXPECT_TRUE(r.g().music.get()->isPlaying());
    EXPECT_NEAR(r.g().music.get()->time(), 2.5, 0.01);
    std::vector<float> buf(2 * 4800);
    r.mixer->mix(buf.data(), 4800);  // 0.1 s of music
    r.g().clickBack();
    r.frame();
    EXPECT_EQ(r.sceneName(), "Menu");
    EXPECT_NEAR(Config.AudioTime, 2.6f, 0.01f);
}

// The player's path: next car, buy it, drive it.
TEST(Garage, ScriptedNextBuyPlayEndsInTheCityWithTheChosenCar) {
    for (auto [w, h] : {std::pair{800, 480}, std::pair{1280, 720}, std::pair{2400, 1080}}) {
        SCOPED_TRACE(fmt::format("{}x{}", w, h));
        GarageRun r(presetCoins(2500), w, h);
        ASSERT_TRUE(r.tap("HudArrowRight"));
        r.run(0.3);
        EXPECT_EQ(r.shownId(), "car2");
        ASSERT_TRUE(r.tap("解锁"));
        EXPECT_EQ(Config.COINS, 500);
        ASSERT_TRUE(r.tap("开始游戏"));
        r.frame();
        EXPECT_EQ(r.sceneName(), "FreeFlight");
        EXPECT_EQ(Config.CAR, 2);
        EXPECT_EQ(SettingsKeys::car.read(*r.onDisk()), 2);
        EXPECT_TRUE(ScreenPainter::TakeOverflows().empty());
    }
}

TEST(Garage, ViewsFlyToTheirStopsAndGiveBackTheButtons) {
    GarageRun r;
    engine::Transform& cam = r.g().object().transform();
    struct Case {
        int view;
        const char* stop;
        bool tireButtonAfter;
    } cases[] = {{CamGarage::kViewTire, "CustumView_Tire", true},
                 {CamGarage::kViewSmoke, "CustumView_Smoke", true},
                 {CamGarage::kViewBuy, "CustumView_Buy", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        r.g().SelectCustumView(c.view);
        EXPECT_FALSE(r.g().viewMoveCarBT);
        r.run(0.5);
        EXPECT_TRUE(r.g().viewMoving());
        r.run(0.4);
        EXPECT_FALSE(r.g().viewMoving());
        engine::Object* stop = r.eng->scene()->findIncludingInactive(c.stop);
        ASSERT_TRUE(stop);
        EXPECT_LT(glm::distance(cam.position(), stop->transform().position()), 0.01f);
        EXPECT_TRUE(r.g().viewMoveCarBT);
        EXPECT_EQ(r.g().viewMoveTireBT, c.tireButtonAfter);
    }
    // Home again: the orbit at its distance from the car (further than 5.6 m on this narrow screen,
    // so that the car fits beside the ratings).
    r.g().SelectCustumView(CamGarage::kViewCar);
    r.run(1.0);
    EXPECT_GT(r.g().CarViewDistance(), 5.6f);
    EXPECT_NEAR(glm::distance(cam.position(), glm::vec3(0.0f, 0.5f, 0.0f)), r.g().CarViewDistance(), 0.01f);
    EXPECT_TRUE(r.g().viewMoveTireBT);
}

// The three view buttons are pressed through the screen, as a player does (the sanitizer build
// once crashed on exactly this call).
TEST(Garage, ViewButtonsOpenTheirViews) {
    const struct {
        const char* button;
        int view;
    } cases[] = {{"轮胎", CamGarage::kViewTire}, {"烟雾", CamGarage::kViewSmoke}, {"喷漆", CamGarage::kViewPaint}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        GarageRun r;
        ASSERT_TRUE(r.tap(c.button));
        EXPECT_EQ(r.g().StepView, c.view);
    }
}

TEST(Garage, SmokeViewSpinsTheRearWheelsAndLeavingDropsPreviews) {
    GarageRun r;
    CarInfo* info = r.g().shownCarInfo();
    ASSERT_TRUE(info);
    auto tyreOf = [&](size_t i) {
        engine::Object* m = info->wheel(i);
        for (engine::Object* c : m->children()) {
            if (!c->destroyed() && c->activeSelf()) return c->name();
        }
        return std::string();
    };
    r.g().SelectCustumView(CamGarage::kViewTire);
    r.run(1.0);
    r.g().ChangeTire(3);  // the tyre panel's preview
    r.frame();
    EXPECT_EQ(tyreOf(0), "Tire3");
    r.g().SelectCustumView(CamGarage::kViewSmoke);
    r.frame();
    EXPECT_EQ(tyreOf(0), "Tire0");

    const glm::quat front = info->wheel(0)->transform().localRotation();
    const glm::quat rear = info->wheel(CarInfo::kRearLeft)->transform().localRotation();
    r.run(1.6);  // 20 degrees per frame more every second, held at 30
    EXPECT_FLOAT_EQ(r.g().speedRotateTire, 30.0f);
    EXPECT_GT(engine::quat::angle(rear, info->wheel(CarInfo::kRearLeft)->transform().localRotation()), 1.0f);
    EXPECT_LT(engine::quat::angle(front, info->wheel(0)->transform().localRotation()), 1e-3f);
    for (auto& h : r.g().SmokeParticles) {
        ASSERT_TRUE(h.get());
        EXPECT_TRUE(h.get()->emit);
        // Behind the rear wheel it smokes from.
        EXPECT_LT(h.get()->object().transform().position().z, info->wheel(CarInfo::kRearLeft)->transform().position().z);
    }
    r.g().SelectCustumView(CamGarage::kViewCar);
    r.run(2.0);
    EXPECT_FLOAT_EQ(r.g().speedRotateTire, 0.0f);
    for (auto& h : r.g().SmokeParticles) EXPECT_FALSE(h.get()->emit);
}

TEST(Garage, DragOrbitsTheCarWithinThePitchLimits) {
    GarageRun r;
    const float yaw0 = r.g().rotateView().y;
    // Up the screen by 400 px: the pitch would go far below -10.
    r.drag({400, 380}, {400, 40});
    EXPECT_FLOAT_EQ(r.g().rotateView().x, -10.0f);
    r.drag({400, 40}, {400, 470});
    r.drag({400, 40}, {400, 470});
    EXPECT_FLOAT_EQ(r.g().rotateView().x, 15.0f);
    // 100 px to the right: 10 degrees of yaw (plus the auto-turn between drags, a few degrees).
    const float yaw1 = r.g().rotateView().y;
    r.drag({300, 240}, {400, 240});
    EXPECT_NEAR(r.g().rotateView().y - yaw1, 10.0f, 0.5f);
    EXPECT_GT(yaw1, yaw0);

    // The paint view has its own angles and a wider pitch; the car view gets its own back.
    r.g().SelectCustumView(CamGarage::kViewPaint);
    r.run(1.0);
    r.drag({400, 40}, {400, 470});
    EXPECT_FLOAT_EQ(r.g().rotateView().x, 26.5f);
    r.drag({400, 40}, {400, 470});
    EXPECT_FLOAT_EQ(r.g().rotateView().x, 40.0f);
    r.g().SelectCustumView(CamGarage::kViewCar);
    EXPECT_FLOAT_EQ(r.g().rotateView().x, 15.0f);
}

}  // namespace

namespace {

// Every view, and the locked and waiting car, at each screen class: texts fit their boxes and
// nothing warns.
TEST(Garage, EveryViewDrawsCleanlyAtEveryScreenSize) {
    for (auto [w, h] : {std::pair{800, 480}, std::pair{1280, 720}, std::pair{2400, 1080}}) {
        SCOPED_TRACE(fmt::format("{}x{}", w, h));
        GarageRun r({}, w, h);
        ScreenPainter::TakeOverflows();
        for (int car : {2, 4, 10}) {  // locked, waiting, the dearest price
            showCar(r, car);
            r.frame();
        }
        showCar(r, 1);
        for (int view : {1, 2, 3, 4, 0}) {
            r.g().SelectCustumView(view);
            r.run(1.0);
        }
        for (const auto& o : ScreenPainter::TakeOverflows()) ADD_FAILURE() << o.text << " in " << o.style;
        EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    }
}

}  // namespace

namespace {

// The unlock button bounces three seconds after a locked car is shown, then every three seconds.
TEST(Garage, UnlockButtonCallsForAttentionOnALockedCar) {
    GarageRun r(presetCoins(0, 2));
    auto* warn = r.g().lockOverlay.get()->getComponent<BuyWarning>();
    ASSERT_TRUE(warn);
    r.run(2.8);
    EXPECT_FALSE(warn->playing());
    float most = 1.0f;
    for (int i = 0; i < 30; ++i) {
        r.frame();
        most = std::max(most, warn->scale());
    }
    EXPECT_GT(most, 1.1f);
    r.run(1.0);
    EXPECT_FALSE(warn->playing());
    EXPECT_FLOAT_EQ(warn->scale(), 1.0f);
    r.run(1.9);  // the next bounce, at 6 s
    EXPECT_TRUE(warn->playing());
}

}  // namespace

namespace {

GarageShopMenu* shop(GarageRun& r, int view) {
    engine::Object* canvas = (view == CamGarage::kViewTire ? r.g().CanvasTIRE : r.g().CanvasSMOKE).get();
    return canvas ? canvas->getComponent<GarageShopMenu>() : nullptr;
}

std::string tyreOn(GarageRun& r, size_t wheel) {
    engine::Object* m = r.g().shownCarInfo()->wheel(wheel);
    for (engine::Object* c : m->children()) {
        if (!c->destroyed() && c->activeSelf()) return c->name();
    }
    return {};
}

// Tyres and smoke colours are bought the same way; the table runs both panels through a free
// pick, a failed and a good purchase, and a purchase after tapping two locked items in a row.
TEST(GarageShop, FreeItemsSelectAtOnceLockedOnesAreBoughtWithCoins) {
    for (int view : {CamGarage::kViewTire, CamGarage::kViewSmoke}) {
        SCOPED_TRACE(view == CamGarage::kViewTire ? "tyres" : "smoke");
        GarageRun r(presetCoins(1000));
        r.g().SelectCustumView(view);
        r.run(1.0);
        GarageShopMenu* menu = shop(r, view);
        ASSERT_TRUE(menu);
        ASSERT_GE(menu->items.size(), 3u);
        EXPECT_FALSE(menu->items[0].priceShown);
        EXPECT_TRUE(menu->items[1].priceShown);
        const int price1 = menu->items[1].CoinNeeded;
        const int price2 = menu->items[2].CoinNeeded;
        ASSERT_LE(price1, 1000);

        // Two locked items in a row: the unlock button buys the second.
        menu->OnClickItem(1);
        menu->OnClickItem(2);
        EXPECT_TRUE(menu->UnlockBT);
        const bool enoughFor2 = price2 <= 1000;
        menu->OnClickUnlockBT();
        auto disk = r.onDisk();
        if (view == CamGarage::kViewTire) {
            EXPECT_EQ(SettingsKeys::iapTire(menu->items[1].ID).read(*disk), 0);
            EXPECT_EQ(SettingsKeys::iapTire(menu->items[2].ID).read(*disk), enoughFor2 ? 1 : 0);
            EXPECT_EQ(Config.TIRE, enoughFor2 ? menu->items[2].ID : 0);
        } else {
            EXPECT_EQ(SettingsKeys::iapSmokeColor(menu->items[1].ID).read(*disk), 0);
            EXPECT_EQ(SettingsKeys::iapSmokeColor(menu->items[2].ID).read(*disk), enoughFor2 ? 1 : 0);
        }
        EXPECT_EQ(Config.COINS, enoughFor2 ? 1000 - price2 : 1000);
        EXPECT_EQ(SettingsKeys::coins.read(*disk), Config.COINS);
        // A failed purchase keeps the offer up.
        EXPECT_EQ(menu->UnlockBT, !enoughFor2);

        // The free item is chosen on the first tap and stored.
        menu->OnClickItem(0);
        EXPECT_FALSE(menu->UnlockBT);
        if (view == CamGarage::kViewTire)
            EXPECT_EQ(SettingsKeys::tire.read(*r.onDisk()), menu->items[0].ID);
        else
            EXPECT_FLOAT_EQ(SettingsKeys::smokecolorB.read(*r.onDisk()), menu->items[0].SmokeColor.z);
    }
}

// The price tag of a locked tyre or colour is the plain number ("2000"), unlike the car's price.
TEST(GarageShop, PriceTagsShowThePlainNumber) {
    for (int view : {CamGarage::kViewTire, CamGarage::kViewSmoke}) {
        SCOPED_TRACE(view == CamGarage::kViewTire ? "tyres" : "smoke");
        GarageRun r(presetCoins(0));
        r.g().SelectCustumView(view);
        r.run(1.0);
        GarageShopMenu* menu = shop(r, view);
        ASSERT_TRUE(menu);
        ScreenPainter::TakeLabels();
        r.frame();
        const std::vector<std::string> drawn = ScreenPainter::TakeLabels();
        int thousands = 0;
        for (const GarageShopMenu::Item& it : menu->items) {
            if (!it.priceShown) continue;
            const std::string plain = std::to_string(it.CoinNeeded);
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), plain), drawn.end()) << it.name << ": " << plain;
            if (it.CoinNeeded >= 1000) ++thousands;
        }
        EXPECT_GT(thousands, 0) << "a price with four digits shows the difference";
    }
}

TEST(GarageShop, SmokeBoughtWithExactCoinsComesBackOpaqueAfterARestart) {
    GarageRun r(presetCoins(600));
    r.g().SelectCustumView(CamGarage::kViewSmoke);
    r.run(1.0);
    GarageShopMenu* menu = shop(r, CamGarage::kViewSmoke);
    ASSERT_TRUE(menu);
    GarageShopMenu::Item& red = menu->items[2];
    ASSERT_EQ(red.CoinNeeded, 600);
    red.SmokeColor.w = 0.5f;
    menu->OnClickItem(2);
    menu->OnClickUnlockBT();
    EXPECT_EQ(Config.COINS, 0);
    const glm::vec4 bought = red.SmokeColor;
    ASSERT_TRUE(Config.myToast.get());
    EXPECT_EQ(Config.myToast.get()->toastText, "烟色解锁 !");
    r.newRun();
    EXPECT_EQ(Config.COINS, 0);
    EXPECT_FLOAT_EQ(Config.COLORSMOKE.x, bought.x);
    EXPECT_FLOAT_EQ(Config.COLORSMOKE.y, bought.y);
    EXPECT_FLOAT_EQ(Config.COLORSMOKE.z, bought.z);
    EXPECT_FLOAT_EQ(Config.COLORSMOKE.w, 1.0f);
    EXPECT_FALSE(shop(r, CamGarage::kViewSmoke)->items[2].priceShown);
}

TEST(GarageShop, LockedTyrePreviewGoesWhenTheViewIsLeft) {
    GarageRun r;
    r.g().SelectCustumView(CamGarage::kViewTire);
    r.run(1.0);
    GarageShopMenu* menu = shop(r, CamGarage::kViewTire);
    ASSERT_TRUE(menu);
    menu->OnClickItem(3);
    r.frame();
    EXPECT_EQ(tyreOn(r, 0), "Tire" + std::to_string(menu->items[3].ID));
    EXPECT_EQ(Config.TIRE, 0);
    r.g().SelectCustumView(CamGarage::kViewCar);
    r.frame();
    EXPECT_EQ(tyreOn(r, 0), "Tire0");
    EXPECT_EQ(tyreOn(r, 1), "Tire0");
}

}  // namespace

namespace {

// The game's own content carries the garage the menu and the city load by name.
TEST(Garage, GameContentRegistersTheScene) {
    engine::Engine eng;
    content::registerContent(eng);
    ASSERT_TRUE(eng.scenes().has("Garage"));
    eng.scenes().load("Garage");
    eng.frame(1.0 / 60.0);
    engine::Object* cam = eng.scene()->findIncludingInactive("Main Camera");
    ASSERT_TRUE(cam && cam->getComponent<CamGarage>());
    EXPECT_EQ(cam->getComponent<CamGarage>()->shownCarInfo()->ID, "car" + std::to_string(Config.CAR));
    Config = ConfigState{};
}

}  // namespace
