// The officer on the menu's lot: one menu in four he takes a phone call at 2 s (his hand at his
// ear) and goes back to waiting at 27 s; otherwise he stays idle. The pose animator blends between
// its states and refuses one it does not have.
#include "content/Content.h"
#include "content/garage/GarageSets.h"
#include "game/core/Utils.h"
#include "game/menu/ManAnimMenu.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/render/PoseAnimator.h"
#include "engine/scene/Scene.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

// An engine with the menu set loaded under a fixed seed, plus pointers to the officer and his
// animator. The pointers refer to objects of the loaded scene, so they are good only while this
// Lot and that scene live.
struct Lot {
    engine::Engine eng;
    engine::Object* man = nullptr;
    engine::render::PoseAnimator* pose = nullptr;
    explicit Lot(std::uint32_t seed) {
        // Seeded before the scene loads, so that draws made while it is built or running follow
        // from the seed.
        Utils::SetRandomSeed(seed);
        content::registerContent(eng);
        eng.scenes().add("Lot", [](engine::Scene& s) { s.engine().assets().instantiate(s, content::garage::kMenuSet); });
        eng.scenes().load("Lot");
        man = eng.scene()->find("Man");
        if (!man) man = eng.scene()->find("MenuSet")->findDescendant("Man");
        pose = man->getComponent<engine::render::PoseAnimator>();
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a product just under an integer loses
        // none: 2.1 s gives 63 frames.
        for (int i = 0; i < static_cast<int>(seconds * 30.0 + 0.5); ++i) eng.frame(1.0 / 30.0);
    }
    // Measures the posed bones themselves, so a state that changes its name without moving the arm
    // is caught.
    float handToHead() const {
        return glm::distance(man->findDescendant("HandR")->transform().position(), man->findDescendant("Head")->transform().position());
    }
};

TEST(ManAnimMenu, OneMenuInFourHasTheOfficerOnThePhoneThenWaiting) {
    int calls = 0;
    std::uint32_t caller = 0;
    constexpr int kMenus = 120;
    // Seeds start at 1, which leaves 0 in caller to mean that no menu had a call.
    for (std::uint32_t seed = 1; seed <= kMenus; ++seed) {
        Lot lot(seed);
        ASSERT_NE(lot.pose, nullptr);
        ASSERT_NE(lot.man->getComponent<ManAnimMenu>(), nullptr);
        lot.run(2.1);
        if (lot.pose->currentState() == ManAnimMenu::kPhone) {
            ++calls;
            if (!caller) caller = seed;
        } else {
            EXPECT_EQ(lot.pose->currentState(), "idle") << seed;
        }
    }
    // An even one in four would be 30 calls of 120; the two bounds accept 16 to 44.
    EXPECT_GT(calls, kMenus / 8);
    EXPECT_LT(calls, kMenus * 3 / 8);
    ASSERT_NE(caller, 0u);

    // The same seed in a fresh Lot repeats the draw, so this officer is known to take the call.
    Lot lot(caller);
    lot.run(1.0);
    const float idleHand = lot.handToHead();
    EXPECT_EQ(lot.pose->currentState(), "idle");
    // Now 2.5 s in, half a second after the call starts, which leaves time for the blend to raise
    // the hand.
    lot.run(1.5);
    EXPECT_EQ(lot.pose->currentState(), ManAnimMenu::kPhone);
    EXPECT_LT(lot.handToHead(), 0.3f) << "the phone at his ear";
    EXPECT_GT(idleHand, 0.6f) << "the hand hangs at his side when idle";
    // 27.5 s in total, just past the return to waiting.
    lot.run(25.0);
    EXPECT_EQ(lot.pose->currentState(), ManAnimMenu::kWaiting);
    EXPECT_GT(lot.handToHead(), 0.6f);
}

TEST(PoseAnimator, BlendsIntoTheNextStateOverItsShareAndRefusesAnUnknownOne) {
    engine::Engine eng;
    engine::render::PoseAnimator* pose = nullptr;
    eng.scenes().add("Figure", [&](engine::Scene& s) {
        engine::Object& root = s.createObject("Figure");
        s.createObject("Arm", &root);
        pose = &root.addComponent<engine::render::PoseAnimator>();
        // Each clip has a single key, so the arm's angle depends on the blend weight alone and not
        // on the time within a clip.
        pose->clips = {{"down", 1.0f, {{"Arm", {{0.0f, {0, 0, 0}}}}}}, {"up", 2.0f, {{"Arm", {{0.0f, {0, 0, 90}}}}}}};
    });
    eng.scenes().load("Figure");
    eng.frame(0.05);
    engine::Object* arm = eng.scene()->find("Figure")->findDescendant("Arm");
    EXPECT_EQ(pose->currentState(), "down") << "the first clip when no entry is named";
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 0.0f, 0.01f);
    ASSERT_TRUE(pose->crossFade("up", 0.5f));  // 1 s of the 2 s clip
    eng.frame(0.5);
    EXPECT_TRUE(pose->fading());
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 45.0f, 1.0f) << "half-way through the fade";
    // 1.1 s since the fade began, past its 1 s length.
    eng.frame(0.6);
    EXPECT_FALSE(pose->fading());
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 90.0f, 0.1f);
    // Swallows whatever the refusal logs; the previous sink goes back right after, so later tests
    // log as before.
    engine::LogSink previous = engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    EXPECT_FALSE(pose->crossFade("dance", 0.1f));
    engine::setLogSink(previous);
    EXPECT_EQ(pose->currentState(), "up");
}

}  // namespace
