/*
 * Runs the scene manager inside a real engine, with scenes built by small lambdas, and checks when
 * a load takes effect, how a staged background load spreads over frames and waits for permission,
 * and that a cancelled one leaves no trace. Marker keeps a static count of its created but not yet
 * destroyed components, which tells whether a scene has woken. The count is shared by the tests,
 * so the background ones set it to 0 once their starting scene is up.
 */
#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using engine::Engine;
using engine::Scene;

// Process-wide state, like the game's shared state: must survive scene changes.
int g_survivor = 0;

class Marker : public engine::Component {
public:
    static inline int alive = 0;
    void onCreate() override { ++alive; }
    void onDestroy() override { --alive; }
};

TEST(SceneManager, ImmediateLoadSwitchesAtEndOfFrameAndDropsOldObjects) {
    Engine eng;
    eng.scenes().add("one", [](Scene& s) { s.createObject("a").addComponent<Marker>(); });
    eng.scenes().add("two", [](Scene& s) { s.createObject("b").addComponent<Marker>(); });
    eng.scenes().addAlias("One", "one");
    ASSERT_TRUE(eng.scenes().load("One"));
    // With no scene running yet, the load takes effect inside the call. From then on a switch
    // waits for the end of eng.frame, as the next load shows.
    EXPECT_EQ(eng.scene()->name(), "one");
    g_survivor = 7;
    EXPECT_EQ(Marker::alive, 1);
    ASSERT_TRUE(eng.scenes().load("two"));
    EXPECT_EQ(eng.scene()->name(), "one") << "switches at the end of the frame";
    eng.frame(1.0 / 60);
    EXPECT_EQ(eng.scene()->name(), "two");
    EXPECT_EQ(eng.scene()->find("a"), nullptr);
    EXPECT_NE(eng.scene()->find("b"), nullptr);
    // Still one: the switch destroyed the Marker on a and created the one on b.
    EXPECT_EQ(Marker::alive, 1);
    EXPECT_EQ(g_survivor, 7);
    EXPECT_FALSE(eng.scenes().load("three"));
}

TEST(SceneManager, BackgroundLoadSpreadsWorkAndHoldsActivation) {
    Engine eng;
    eng.scenes().add("menu", [](Scene& s) { s.createObject("menuobj"); });
    std::vector<engine::SceneManager::Stage> stages;
    for (int i = 0; i < 4; ++i) {
        stages.push_back([](Scene& s) { s.createObject("part").addComponent<Marker>(); });
    }
    eng.scenes().add("city", stages);
    eng.scenes().load("menu");
    Marker::alive = 0;
    auto load = eng.scenes().loadAsync("city");
    ASSERT_TRUE(load);
    load->allowActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 8; ++i) {
        eng.frame(1.0 / 60);
        progress.push_back(load->progress());
    }
    // One stage runs per frame and the stages share the first 0.9, so one of four gives 0.225 and
    // the fourth frame reaches 0.9. The comparison is exact, so the expected value keeps this
    // order of multiplying and dividing.
    EXPECT_EQ(progress[0], 0.9f * 1 / 4);
    EXPECT_EQ(progress[3], 0.9f);
    EXPECT_EQ(progress[7], 0.9f) << "held at 0.9";
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(eng.scene()->name(), "menu");
    EXPECT_EQ(Marker::alive, 0) << "nothing in the held scene has woken";
    load->allowActivation = true;
    eng.frame(1.0 / 60);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(eng.scene()->name(), "city");
    // The stages ran over four frames, but their components all wake together in the frame that
    // activates the scene.
    EXPECT_EQ(Marker::alive, 4);
    EXPECT_EQ(eng.scene()->find("menuobj"), nullptr);
    EXPECT_EQ(eng.scenes().loadAsync("nowhere"), nullptr);
}

// A held load given up (the player backs out of a loading screen): nothing of it wakes, then or
// later, and the scene loaded instead stays.
TEST(SceneManager, ACancelledBackgroundLoadNeverWakes) {
    Engine eng;
    eng.scenes().add("menu", [](Scene& s) { s.createObject("menuobj"); });
    eng.scenes().add("city", std::vector<engine::SceneManager::Stage>(3, [](Scene& s) {
                         s.createObject("part").addComponent<Marker>();
                     }));
    eng.scenes().load("menu");
    Marker::alive = 0;
    auto load = eng.scenes().loadAsync("city");
    ASSERT_TRUE(load);
    load->allowActivation = false;
    // Two of the three stages run, so the cancel meets a scene that is partly built.
    for (int i = 0; i < 2; ++i) eng.frame(1.0 / 60);
    load->allowActivation = true;  // even a load already allowed to finish
    eng.scenes().cancelAsync();
    eng.scenes().load("menu");
    // Six frames are more than the last stage and the activation would need, so a load that was
    // still alive would show itself here.
    for (int i = 0; i < 6; ++i) eng.frame(1.0 / 60);
    EXPECT_EQ(eng.scene()->name(), "menu");
    EXPECT_NE(eng.scene()->find("menuobj"), nullptr);
    EXPECT_EQ(Marker::alive, 0);
    EXPECT_FALSE(load->isDone());
    eng.scenes().cancelAsync();  // nothing left to cancel
    EXPECT_EQ(eng.scene()->name(), "menu");
}

}  // namespace
