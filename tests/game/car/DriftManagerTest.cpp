// The drift HUD's moving pictures: the full gauge spins clockwise at 500 degrees a second (not
// before it is full), and the race panel's arrow turns as the mission turns it.
#include "content/cars/DriftHud.h"
#include "game/car/DriftManager.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

TEST(DriftManager, TheFullGaugeSpinsClockwiseAndTheArrowTurns) {
    engine::Engine eng;
    DriftManager* hud = nullptr;
    eng.scenes().add("t", [&](engine::Scene& s) {
        content::buildDriftHud(s);
        hud = s.findObjectOfType<DriftManager>(true);
        if (hud) hud->object().setActive(true);  // the car switches the drift canvas on
    });
    eng.scenes().load("t");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->imgWheel, nullptr);
    eng.frame(1.0 / 60.0);
    struct Case {
        float gauge;
        float spinPerSecond;
    };
    for (Case c : {Case{0.6f, 0.0f}, Case{1.0f, -500.0f}, Case{1.2f, -500.0f}}) {
        const float before = hud->imgWheel->rotationDeg;
        for (int i = 0; i < 15; ++i) {
            eng.frame(1.0 / 60.0);
            hud->UpdateWheel(c.gauge);
        }
        float turned = hud->imgWheel->rotationDeg - before;
        if (turned > 180.0f) turned -= 360.0f;
        if (turned < -180.0f) turned += 360.0f;
        EXPECT_NEAR(turned, c.spinPerSecond * 0.25f, 1.0f) << "gauge " << c.gauge;
        EXPECT_FLOAT_EQ(hud->imgWheel->fillAmount, std::min(c.gauge, 1.0f));
    }
    auto* arrow = dynamic_cast<engine::ui::UiImage*>(hud->myRadar);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow->sprite, nullptr) << "the arrow is a plain square";
    hud->radarAngleDeg = 47.0f;
    eng.frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(arrow->rotationDeg, 47.0f);
}
