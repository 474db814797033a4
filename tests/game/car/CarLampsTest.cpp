// The rear lamps tell the driver's feet: driving on, the tail lamps glow dim and the reversing
// lamps are dark; braking brightens the tail lamps; reversing lights the white lamps instead.
#include "tests/game/car/CarSceneFixture.h"

#include "game/car/CarLamps.h"

#include <glm/geometric.hpp>

namespace {

using test::CarScene;

TEST(CarLamps, TailLampsBrightenWhileBrakingAndReversingLampsLightInReverse) {
    CarScene s("0.0 key Up down\n2.0 key Up up\n2.0 key Down down\n");
    auto* lamps = s.car->getComponent<CarLamps>();
    ASSERT_TRUE(lamps && lamps->tail && lamps->reverse) << "the city car carries its lamps";
    auto brightness = [](const engine::render::MaterialPtr& m) { return m->color.x + m->color.y + m->color.z; };

    s.run(1.5);
    EXPECT_FALSE(lamps->braking());
    EXPECT_FALSE(lamps->reversing());
    const float driving = brightness(lamps->tail);
    const float reverseOff = brightness(lamps->reverse);

    s.run(0.8);  // on the brake, still rolling forward
    ASSERT_GT(s.vehicle->brake(), 0.5f);
    EXPECT_TRUE(lamps->braking());
    EXPECT_GT(brightness(lamps->tail), driving * 1.5f) << "brake lamps must stand out";
    EXPECT_LT(lamps->tail->color.y, 0.5f * lamps->tail->color.x) << "still red";

    ASSERT_TRUE(s.runUntil([&] { return s.vehicle->gear() < 0; }, 10.0)) << "held at a stop, the brake selects reverse";
    s.run(0.2);
    EXPECT_TRUE(lamps->reversing());
    EXPECT_FALSE(lamps->braking()) << "driving backwards is no braking";
    EXPECT_NEAR(brightness(lamps->tail), driving, 1e-4f);
    EXPECT_GT(brightness(lamps->reverse), reverseOff * 2.0f);
    EXPECT_GT(lamps->reverse->color.z, 0.9f) << "white";
}

}  // namespace
