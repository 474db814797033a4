// Touching traffic in free ride: the car's crash trigger loses the drive with the accident text
// unless the publisher's switch "301" says "1"; the dialogs re-arm the trigger; the car keeps its
// speed through the touch and the traffic car crashes.
#include "MissionRunFixture.h"

#include "content/cars/TrafficCars.h"
#include "game/core/SettingsKeys.h"
#include "game/drive/LostGui.h"
#include "game/drive/ManageDialog.h"
#include "game/drive/ManageMission.h"
#include "game/world/TSSimpleCar.h"

#include "engine/base/Quat.h"

#include <glm/geometric.hpp>

namespace {

using missions_test::RunGround;
using Step = ConfigState;

// A switch that was never stored must act like "0": both lose the drive, and only "1" prevents it.
struct Case {
    const char* name;
    const char* switch301;  // null: never stored
    bool loses;
};

TEST(TrafficTouch, LosesTheDriveWithTheAccidentTextUnlessTheSwitchSaysOne) {
    const Case cases[] = {{"default", nullptr, true}, {"switch 0", "0", true}, {"switch 1", "1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunGround g;
        if (c.switch301) g.eng->store().setString(SettingsKeys::switch301.name, c.switch301);
        g.keys->up = true;
        // The accelerator stays held for the whole case. This stretch gives the car the speed that
        // is compared before and after the touch.
        g.run(2.5);
        const glm::vec3 at = g.car->transform().position();
        engine::Object& other = content::buildTrafficCar(*g.eng->scene(), 0, 0);
        // Placed 14 units further along z, in the path of the player's car, and turned by 180
        // degrees to face it.
        other.transform().setPosition({at.x, 0.0f, at.z + 14.0f});
        other.transform().setRotation(engine::quat::euler(0.0f, 180.0f, 0.0f));  // coming head on
        auto* driver = other.getComponent<TSSimpleCar>();
        ASSERT_NE(driver, nullptr);

        auto* lost = g.eng->scene()->findIncludingInactive("LostBox")->getComponent<LostGui>();
        float speedBefore = 0.0f, speedAfter = -1.0f;
        // The speed is noted only while the other car has not crashed, so speedBefore keeps the
        // last value from before the touch and is not overwritten by the one after it.
        bool touched = g.runUntil([&] {
            if (driver->crashed) return true;
            speedBefore = glm::length(g.body->velocity());
            return false;
        },
                                  4.0);
        ASSERT_TRUE(touched) << "the two cars met head on";
        // In the step of the touch: the car goes on as before it (the traffic car is shoved).
        speedAfter = glm::length(g.body->velocity());
        // A car at 20 before the touch must still do more than 18 right after it.
        EXPECT_GT(speedAfter, 0.9f * speedBefore) << "the touch keeps the car's speed";
        // With the switch at "1" the condition holds at once and no time is spent waiting for a
        // panel. The result is not used, because the checks below judge the outcome.
        g.runUntil([&] { return lost->panelShown || !c.loses; }, 3.0);

        engine::Object* trigger = g.car->findDescendant(ManageDialog::kCrashTrigger);
        ASSERT_NE(trigger, nullptr);
        auto* volume = trigger->getComponent<engine::physics::Collider>();
        if (c.loses) {
            EXPECT_EQ(Config.Step, Step::stepFinFailed);
            EXPECT_TRUE(Config.isTriggerCar);
            EXPECT_EQ(Config.curLostStyle, 1);
            EXPECT_EQ(lost->textFailedExplication, LostGui::kTrafficAccident);
            EXPECT_FALSE(volume->enabled()) << "the trigger fires once";
            // The lost screen's retry drives on armed: the next touch loses too.
            auto* mm = g.eng->scene()->findObjectOfType<ManageMission>(true);
            // No frame runs before the checks below, so the retry itself has to switch the trigger
            // on and clear the accident flags.
            mm->onClickLostEndRetry();
            EXPECT_TRUE(volume->enabled()) << "the retry re-arms the crash trigger";
            EXPECT_FALSE(Config.isTriggerCar) << "a later loss of another kind must not read as an accident";
            EXPECT_EQ(Config.curLostStyle, 0);
            ASSERT_TRUE(g.runUntil([&] { return Config.Step == Step::stepInGame; }, 3.0));
            // Lets the car pick up speed again before the second meeting.
            g.run(2.0);
            const glm::vec3 again = g.car->transform().position();
            // After the first touch the car may point anywhere, so the next car is placed along
            // its current heading. Dropping y and normalising keeps the distance at 14: a heading
            // of (0.6, 0, 0.8) gives offsets of 8.4 and 11.2.
            const glm::vec3 ahead = glm::normalize(glm::vec3(g.car->transform().forward().x, 0.0f, g.car->transform().forward().z));
            engine::Object& next = content::buildTrafficCar(*g.eng->scene(), 1, 1);
            next.transform().setPosition({again.x + ahead.x * 14.0f, 0.0f, again.z + ahead.z * 14.0f});
            next.transform().setRotation(engine::quat::lookRotation(-ahead));
            EXPECT_TRUE(g.runUntil([&] { return lost->panelShown && Config.Step == Step::stepFinFailed; }, 4.0))
                << "the second touch loses the drive as the first did";
            EXPECT_EQ(lost->textFailedExplication, LostGui::kTrafficAccident);

            auto* dialogs = g.eng->scene()->findObjectOfType<ManageDialog>(true);
            // The second loss has used up the trigger again, so this shows that the dialogs' own
            // call re-arms it too, without a retry.
            dialogs->setEnable();
            EXPECT_TRUE(volume->enabled());
            EXPECT_FALSE(Config.isTriggerCar);
            EXPECT_EQ(Config.curLostStyle, 0);
        } else {
            // The touch has happened here as well, but the drive goes on and the trigger stays
            // armed.
            EXPECT_NE(Config.Step, Step::stepFinFailed);
            EXPECT_FALSE(Config.isTriggerCar);
            EXPECT_TRUE(volume->enabled());
        }
    }
}

}  // namespace
