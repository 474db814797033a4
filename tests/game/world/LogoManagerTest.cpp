/*
 * Runs a small splash scene for one frame and checks that LogoManager has filled the canvas beside
 * it: a badge picture of the set size and two texts. The manager finds its targets by element
 * name, so the names here must match those it looks for.
 */
#include "game/core/LogoManager.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

#include <gtest/gtest.h>

namespace {

TEST(LogoManager, TheSplashGetsTheStandInBadgeAndTexts) {
    engine::Engine eng{engine::EngineDef{}};
    eng.scenes().add("Splash", [](engine::Scene& s) {
        engine::Object& o = s.createObject("Logo");
        auto& canvas = o.addComponent<engine::ui::UiCanvas>();
        canvas.root().add<engine::ui::UiImage>("Img_Age");
        canvas.root().add<engine::ui::UiText>("Text_Age");
        canvas.root().add<engine::ui::UiText>("Text_Legal");
        o.addComponent<LogoManager>();
    });
    eng.scenes().load("Splash");
    eng.frame(1.0 / 60.0);
    auto* canvas = eng.scene()->find("Logo")->getComponent<engine::ui::UiCanvas>();
    const auto* badge = canvas->find<engine::ui::UiImage>("Img_Age");
    // Stops the test here if there is no picture, as the checks below read through the pointer.
    ASSERT_NE(badge->sprite, nullptr);
    EXPECT_EQ(badge->sprite->width(), LogoManager::kBadgeWidth);
    EXPECT_EQ(badge->sprite->height(), LogoManager::kBadgeHeight);
    // The w component is the pixel's alpha: mostly opaque inside the shield, exactly zero outside
    // it.
    EXPECT_GT(badge->sprite->getPixel(63, 80).w, 0.5f) << "the shield covers the middle";
    EXPECT_EQ(badge->sprite->getPixel(2, 160).w, 0.0f) << "and not the bottom corners";
    EXPECT_EQ(canvas->find<engine::ui::UiText>("Text_Age")->text, LogoManager::kAgeAdvice);
    EXPECT_EQ(canvas->find<engine::ui::UiText>("Text_Legal")->text, LogoManager::kLegalNotice);
}

}  // namespace
