/*
 * Moves a car to several heights, first with no ground function and then with one, and reads its
 * blob shadow's opacity after each move.
 */
#include "engine/render/BlobShadow.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

TEST(BlobShadow, FadesWithHeightAndNeedsGround) {
    engine::Engine eng;
    engine::Scene scene(eng, "S");
    engine::Object& car = scene.createObject("Car");
    auto& shadow = car.addComponent<engine::render::BlobShadow>();
    shadow.opacity = 0.8f;
    shadow.fadeHeight = 4.0f;
    struct Case {
        float y;
        float opacity;
    };
    // The fade is linear: at height 2 of 4, 0.8 * (1 - 2/4) gives 0.4. Below the ground the shadow
    // is gone too.
    for (const Case& c : {Case{0.0f, 0.8f}, Case{2.0f, 0.4f}, Case{4.0f, 0.0f}, Case{9.0f, 0.0f}, Case{-2.0f, 0.0f}}) {
        car.transform().setPosition({3, c.y, 4});
        EXPECT_NEAR(shadow.currentOpacity(), c.opacity, 1e-5f) << c.y;
    }
    shadow.groundHeight = [](float x, float) -> std::optional<float> {
        if (x > 100.0f) return std::nullopt;  // off the map
        return 1.0f;
    };
    // Height counts from the ground at 1, so y 3 is again 2 up.
    car.transform().setPosition({3, 3, 4});
    EXPECT_NEAR(shadow.currentOpacity(), 0.4f, 1e-5f);
    car.transform().setPosition({300, 1, 4});
    EXPECT_EQ(shadow.currentOpacity(), 0.0f);
}
