#include "game/world/CameraCulling.h"
#include "game/world/DistanceObject.h"
#include "game/world/DistanceObjectMini.h"
#include "game/world/DistanceObjectMission.h"
#include "game/world/DistanceObjectTrack.h"
#include "game/drive/Fps.h"
#include "game/drive/ManageDialog.h"
#include "game/world/ManageLimit.h"
#include "game/world/ManageObject.h"
#include "game/world/ManageObjectDetail.h"
#include "game/world/ManageQuality.h"
#include "game/world/QualityPick.h"

#include "content/gui/DialogScene.h"
#include "game/car/MyPlayerManager.h"
#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"

#include "engine/app/Engine.h"
#include "engine/app/EngineModule.h"
#include "engine/input/Input.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NearForms.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/TrafficManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::render::Camera;

constexpr double kDt = 1.0 / 60.0;

// A small city: the two cameras, the centre, the traffic spawner, a car and "Fps", plus whatever a
// test adds before "Fps" is made (its ManageObject collects the markers present then).
class QualityTest : public testing::Test {
protected:
    void SetUp() override {
        Config = ConfigState{};
        Config.DEBUG = false;
        m_sink = engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    }
    void TearDown() override {
        ManageQuality::commandLineQuality.reset();
        engine::setLogSink(m_sink);
        Config = ConfigState{};
    }

    void build(std::function<void(engine::Scene&)> extra = {}, bool interior = false) {
        const std::string name = "FreeFlight" + std::to_string(++m_builds);
        eng.scenes().add(name, [extra, interior](engine::Scene& s) {
            s.createObject("Main Camera").addComponent<Camera>();
            engine::Object& view = s.createObject("ViewCamera");
            view.setTag("MainCamera");
            view.addComponent<Camera>();
            s.createObject("CityCenter").transform().setPosition({100.0f, 0.0f, 50.0f});
            s.createObject("TrafficCarsContainer").addComponent<engine::traffic::TrafficManager>().carCount = 12;
            engine::Object& car = s.createObject("Player");
            car.addComponent<MyPlayerManager>();
            engine::Object& cabin = s.createObject("Cabin", &car);
            cabin.addComponent<engine::render::MeshRenderer>(engine::render::Mesh::cube(), engine::render::Material::create());
            if (interior) s.createObject(ManageQuality::kInterior, &car);
            content::DialogScene::Build(s);
            if (extra) extra(s);
            engine::Object& fps = s.createObject("Fps");
            fps.addComponent<ManageQuality>();
            fps.addComponent<ManageObject>();
            fps.addComponent<Fps>();
            fps.addComponent<QualityPick>();
        });
        const bool switching = eng.scene() != nullptr;
        eng.scenes().load(name);
        if (switching) eng.frame(kDt);  // a scene replaces the running one at the next frame
        scene = eng.scene();
        quality = scene->find("Fps")->getComponent<ManageQuality>();
        car = scene->find("Player");
    }
    Camera& camera(const char* name) { return *scene->findIncludingInactive(name)->getComponent<Camera>(); }
    engine::traffic::TrafficManager& traffic() {
        return *scene->find("TrafficCarsContainer")->getComponent<engine::traffic::TrafficManager>();
    }
    // A forced pulse and the frame after it: a component updated before "Fps" sees the pulse then.
    void pulse() {
        Config.refreshObjectQualityTime = 999.0f;
        eng.frame(kDt);
        eng.frame(kDt);
    }

    engine::Engine eng;
    engine::Scene* scene = nullptr;
    ManageQuality* quality = nullptr;
    engine::Object* car = nullptr;
    engine::LogSink m_sink;
    int m_builds = 0;
};

// Each level's figures reach the cameras, the scenery distance, the traffic and the sky, and
// every other layer keeps the far clip (0).
TEST_F(QualityTest, EachLevelSetsItsFiguresOnCamerasSceneryAndTraffic) {
    struct Case {
        int level;
        float i;
        float far, objects, small, medium, large, trees, near, skyY, scale;
        bool perVertex;
        float cards, crossing;  // where the trees turn to cards, and over how long
        float baseMap;          // where the ground turns coarse
    };
    const std::vector<Case> cases = {
        {-1, 0.0f, 500.0f, 500.0f, 120.0f, 250.0f, 450.0f, 400.0f, 20.0f, 325.27f, 0.5f, true, 15.0f, 10.0f, 400.0f},
        {0, 0.5f, 800.0f, 500.0f, 140.0f, 280.0f, 500.0f, 650.0f, 20.0f, 520.43f, 1.0f, false, 20.0f, 15.0f, 400.0f},
        {1, 1.0f, 1300.0f, 550.0f, 180.0f, 380.0f, 600.0f, 900.0f, 30.0f, 845.70f, 1.0f, false, 25.0f, 20.0f, 500.0f},
        {-1, 0.0f, 500.0f, 500.0f, 120.0f, 250.0f, 450.0f, 400.0f, 20.0f, 325.27f, 0.5f, true, 15.0f, 10.0f, 400.0f},
    };
    build([](engine::Scene& s) {
        s.createObject("SkyBox");
        s.createObject("TreesNear").addComponent<engine::render::NearForms>();
        for (const char* form : {"GroundNear", "GroundFar"}) {
            auto& r = s.createObject(form).addComponent<engine::render::MeshRenderer>(engine::render::Mesh::cube(), engine::render::Material::create());
            r.bandFromBounds = true;
            (form[6] == 'N' ? r.drawTo : r.drawFrom) = 1.0f;
        }
    });
    quality->SkyboxCube = scene->find("SkyBox")->handle();
    const auto& trees = *scene->find("TreesNear")->getComponent<engine::render::NearForms>();
    for (const Case& c : cases) {
        Config.Quality = c.level;
        quality->SetQuality(c.i);
        const std::string at = "level " + std::to_string(c.level);
        EXPECT_FLOAT_EQ(Config.ObjectDistance, c.objects) << at;
        EXPECT_FLOAT_EQ(quality->TreeDistance, c.trees) << at;
        EXPECT_FLOAT_EQ(trees.fadeStart, c.cards) << at;
        EXPECT_FLOAT_EQ(trees.fadeLength, c.crossing) << at;
        const auto& groundNear = *scene->find("GroundNear")->getComponent<engine::render::MeshRenderer>();
        const auto& groundFar = *scene->find("GroundFar")->getComponent<engine::render::MeshRenderer>();
        EXPECT_FLOAT_EQ(groundNear.drawTo, c.baseMap) << at;
        EXPECT_FLOAT_EQ(groundNear.drawFrom, 0.0f) << at;
        EXPECT_FLOAT_EQ(groundFar.drawFrom, c.baseMap) << at;
        EXPECT_FLOAT_EQ(groundFar.drawTo, 0.0f) << at;
        for (const char* name : {"Main Camera", "ViewCamera"}) {
            const Camera& cam = camera(name);
            EXPECT_FLOAT_EQ(cam.farClip, c.far) << at << " " << name;
            EXPECT_FLOAT_EQ(cam.renderScale, c.scale) << at << " " << name;
            EXPECT_EQ(cam.perVertexLighting, c.perVertex) << at << " " << name;
            for (int layer = 0; layer < 32; ++layer) {
                const float want = layer == 13 ? c.small
                    : layer == 14              ? c.medium
                    : layer == 15              ? c.large
                    : layer == 17              ? c.trees
                                               : 0.0f;
                EXPECT_FLOAT_EQ(cam.layerCullDistances[static_cast<size_t>(layer)], want) << at << " " << name << " layer " << layer;
            }
        }
        EXPECT_EQ(traffic().carCount, 7) << at;
        EXPECT_FLOAT_EQ(traffic().nearRange, c.near) << at;
        const glm::vec3 sky = scene->find("SkyBox")->transform().localScale();
        EXPECT_NEAR(sky.y, c.skyY, 0.01f) << at;
        EXPECT_NEAR(sky.z, c.skyY, 0.01f) << at;
        EXPECT_NEAR(sky.x, 0.8f * c.skyY, 0.01f) << at;
    }
}

// Low keeps the blob shadows only; normal and high draw the sun's map around the car, finer and
// wider at high, where the screen cameras also smooth their edges.
TEST_F(QualityTest, TheShadowMapIsOffAtLowAndFollowsTheCarAbove) {
    build([](engine::Scene& s) { s.createObject("Sun").addComponent<engine::render::SceneLighting>(); });
    const auto& light = *scene->findObjectOfType<engine::render::SceneLighting>();
    const struct {
        int level;
        float i;
        bool on;
        int size;
        float radius;
        int samples;
        float softness;
        float casterForm;
    } cases[] = {{0, 0.5f, true, 1024, 22.0f, 1, 0.0f, 60.0f},
                 {-1, 0.0f, false, 0, 0.0f, 1, 0.0f, 0.0f},
                 {1, 1.0f, true, 2048, 30.0f, 4, 1.0f, 0.0f},
                 {0, 0.5f, true, 1024, 22.0f, 1, 0.0f, 60.0f}};
    for (const auto& c : cases) {
        Config.Quality = c.level;
        quality->SetQuality(c.i);
        EXPECT_EQ(light.def.shadows.enabled, c.on) << c.level;
        for (const char* name : {"Main Camera", "ViewCamera"}) EXPECT_EQ(camera(name).antiAliasing, c.samples) << c.level << " " << name;
        if (!c.on) continue;
        EXPECT_EQ(light.def.shadows.mapSize, c.size) << c.level;
        EXPECT_FLOAT_EQ(light.def.shadows.radius, c.radius) << c.level;
        EXPECT_FLOAT_EQ(light.def.shadows.softness, c.softness) << c.level;
        EXPECT_FLOAT_EQ(light.def.shadows.casterFormDistance, c.casterForm) << c.level;
        EXPECT_EQ(light.shadowFocus.get(), car) << c.level;
    }
}

// The stored level applies before the first frame; a level from the command line wins for the run;
// a value outside -1..1 applies nothing.
TEST_F(QualityTest, StartAppliesTheStoredOrGivenLevelOnly) {
    struct Case {
        int stored;
        std::optional<int> given;
        float far;  // 1000: the camera's own, nothing applied
    };
    const std::vector<Case> cases = {{0, {}, 800.0f}, {1, {}, 1300.0f}, {1, -1, 500.0f}, {7, {}, 1000.0f}};
    for (const Case& c : cases) {
        Config.Quality = c.stored;
        ManageQuality::commandLineQuality = c.given;
        build();
        eng.frame(kDt);
        EXPECT_FLOAT_EQ(camera("Main Camera").farClip, c.far) << "stored " << c.stored;
        EXPECT_FALSE(ManageQuality::commandLineQuality.has_value());
    }
}

// The pulse is up for one frame a second; 999 makes one on the very next frame.
TEST_F(QualityTest, ThePulseComesOnceASecondOrAtOnceWhenAskedFor) {
    build();
    std::vector<int> frames;
    for (int f = 0; f < 150; ++f) {
        if (f == 100) Config.refreshObjectQualityTime = 999.0f;
        eng.frame(kDt);
        if (Config.refreshObjectQuality) frames.push_back(f);
    }
    // The first frame fires, then the first frame past a second, then frame 100 at once.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], 0);
    EXPECT_TRUE(frames[1] == 60 || frames[1] == 61) << frames[1];
    EXPECT_EQ(frames[2], 100);
}

// Scenery switches by ground-plane distance (|dx| + |dz|, height ignored) from "Main Camera":
// the limit itself is inside; mission scenery keeps its state during a run.
TEST_F(QualityTest, MarkersShowWithinTheirDistanceOfTheCamera) {
    struct Case {
        const char* name;
        glm::vec3 at;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"object", {300.0f, 80.0f, 200.0f}, true},      // 500: exactly at the scenery distance
        {"objectFar", {300.0f, 0.0f, -201.0f}, false},  // 501, though only 361 m away in a straight line
        {"mini", {100.0f, 0.0f, 66.0f}, true},          // 166 of 166.67
        {"miniFar", {-100.0f, 0.0f, 67.0f}, false},
        {"track", {400.0f, 0.0f, 400.0f}, true},  // its own 800
        {"trackFar", {400.0f, 0.0f, -401.0f}, false},
        {"mission", {250.0f, 0.0f, 250.0f}, true},
        {"missionFar", {250.0f, 0.0f, -251.0f}, false},
    };
    build([&cases](engine::Scene& s) {
        for (const Case& c : cases) {
            engine::Object& o = s.createObject(c.name);
            o.transform().setPosition(c.at);
            const std::string n = c.name;
            if (n.rfind("object", 0) == 0)
                o.addComponent<DistanceObject>();
            else if (n.rfind("mini", 0) == 0)
                o.addComponent<DistanceObjectMini>();
            else if (n.rfind("track", 0) == 0)
                o.addComponent<DistanceObjectTrack>();
            else
                o.addComponent<DistanceObjectMission>();
        }
    });
    eng.frame(kDt);
    for (const Case& c : cases) EXPECT_EQ(scene->findIncludingInactive(c.name)->activeSelf(), c.shown) << c.name;

    // During a run mission scenery stays as it was; the rest still follows the camera.
    Config.MissionStep = ConfigState::mstepInGame;
    scene->find("Main Camera")->transform().setPosition({250.0f, 0.0f, -251.0f});
    pulse();
    EXPECT_TRUE(scene->findIncludingInactive("mission")->activeSelf());
    EXPECT_FALSE(scene->findIncludingInactive("missionFar")->activeSelf());
    EXPECT_FALSE(scene->findIncludingInactive("object")->activeSelf());
    EXPECT_TRUE(scene->findIncludingInactive("objectFar")->activeSelf());

    // A marked object destroyed during play is skipped.
    scene->destroy(*scene->findIncludingInactive("object"));
    eng.frame(kDt);
    pulse();
    EXPECT_TRUE(scene->findIncludingInactive("objectFar")->activeSelf());
}

// A detail group shows while the car is nearer than ObjectDistance x DistanceMult; at the limit
// it is hidden, and it is written only when its state changes.
TEST_F(QualityTest, DetailGroupsFollowTheCarsDistance) {
    build([](engine::Scene& s) {
        engine::Object& g = s.createObject("Group");
        g.transform().setPosition({0.0f, 0.0f, 0.0f});
        s.createObject("Piece", &g);
        auto& d = g.addComponent<ManageObjectDetail>();
        d.DistanceMult = 2.0f;
        d.allActive.push_back(s.find("Group/Piece")->handle());
    });
    auto* detail = scene->find("Group")->getComponent<ManageObjectDetail>();
    engine::Object* piece = scene->findIncludingInactive("Group/Piece");
    struct Step {
        glm::vec3 car;
        bool shown;
    };
    // Level normal: 500 x 2 = 1000.
    const std::vector<Step> steps = {
        {{600.0f, 0.0f, 399.0f}, true}, {{600.0f, 0.0f, 400.0f}, false}, {{-600.0f, 0.0f, -400.0f}, false}, {{-600.0f, 0.0f, -399.9f}, true}};
    for (const Step& s : steps) {
        car->transform().setPosition(s.car);
        pulse();
        EXPECT_EQ(detail->isActive, s.shown) << s.car.x << "," << s.car.z;
        EXPECT_EQ(piece->activeSelf(), s.shown) << s.car.x << "," << s.car.z;
    }
    // Shown again by hand while the group thinks it is shown: nothing rewrites it.
    piece->setActive(false);
    pulse();
    EXPECT_FALSE(piece->activeSelf());
}

// The boundary shows past 1250 on x or z and hides inside, from the first pulse on.
TEST_F(QualityTest, BoundaryShowsOnlyOutsideTheSquare) {
    build([](engine::Scene& s) {
        s.createObject("Limit");
        auto& l = s.createObject("Limits").addComponent<ManageLimit>();
        l.limit = s.find("Limit")->handle();
    });
    engine::Object* wall = scene->findIncludingInactive("Limit");
    const std::vector<std::pair<glm::vec3, bool>> steps = {
        {{0.0f, 0.0f, 0.0f}, false}, {{1250.0f, 0.0f, 0.0f}, false}, {{1251.0f, 0.0f, 0.0f}, true}, {{0.0f, 0.0f, -1251.0f}, true}, {{-1250.0f, 0.0f, 1250.0f}, false}};
    for (const auto& [at, shown] : steps) {
        car->transform().setPosition(at);
        pulse();
        EXPECT_EQ(wall->activeSelf(), shown) << at.x << "," << at.z;
    }
}

// Leaving the city switches the traffic to the country count once; it comes back only at 860.
TEST_F(QualityTest, TrafficSwitchesBetweenCityAndCountryOnce) {
    build();
    eng.frame(kDt);
    quality->TrafficCountry_C = {3.0f, 3.0f, 3.0f};
    auto& t = traffic();
    constexpr int kUntouched = 42;
    // dx from "CityCenter" along x; what the pulse there leaves in the spawner's count.
    const std::vector<std::pair<float, int>> steps = {{860.0f, kUntouched}, {861.0f, 3}, {900.0f, kUntouched}, {860.5f, kUntouched}, {860.0f, 7}, {0.0f, kUntouched}};
    for (const auto& [dx, count] : steps) {
        t.carCount = kUntouched;
        car->transform().setPosition({100.0f + dx, 30.0f, 50.0f});
        pulse();
        EXPECT_EQ(t.carCount, count) << dx;
    }
}

// Without an interior object the glass stays reflective at every level; with one, the interior and
// the reflection come only above the middle level.
TEST_F(QualityTest, CarGlassAndInteriorFollowTheLevel) {
    for (bool interior : {false, true}) {
        build({}, interior);
        auto glass = scene->find("Player/Cabin")->getComponent<engine::render::MeshRenderer>()->material;
        for (float i : {0.0f, 0.5f, 1.0f}) {
            quality->SetQuality(i);
            const bool rich = !interior || i > 0.5f;
            EXPECT_EQ(quality->glassReflective, rich) << interior << " " << i;
            EXPECT_EQ(glass->reflectionStrength > 0.0f, rich) << interior << " " << i;
            if (interior) {
                EXPECT_EQ(scene->findIncludingInactive("Player/InteriorHD")->activeSelf(), i > 0.5f) << i;
            }
        }
    }
}

// The dialog's performance button drops to low for this run and leaves the stored level alone;
// either way out returns to the step that was showing, with the controls and time back.
TEST_F(QualityTest, LowFrameRateDialogDropsToLowForThisRunOnly) {
    for (bool perf : {true, false}) {
        build([](engine::Scene& s) { s.createObject("GuiControl"); });
        Config.AllControl = scene->find("GuiControl")->handle();
        Config.Quality = 1;
        SettingsKeys::quality.write(eng.store(), 1);
        quality->SetQuality(1.0f);
        Config.Step = ConfigState::stepInGame;
        auto* fps = scene->find("Fps")->getComponent<Fps>();
        auto* dialogs = scene->find(ManageDialog::kObjectName)->getComponent<ManageDialog>();
        fps->ShowCheckFpsDialog();
        EXPECT_TRUE(dialogs->isShown(ManageDialog::kPauseLowFps));
        EXPECT_EQ(Config.Step, ConfigState::stepPauseLowFps);
        EXPECT_FALSE(Config.AllControl.get()->activeSelf());
        EXPECT_EQ(eng.time().timeScale(), 0.0f);
        if (perf)
            fps->onClick_FpsIncreasePerf();
        else
            fps->onClick_FpsNo();
        EXPECT_FALSE(dialogs->isShown(ManageDialog::kPauseLowFps)) << perf;
        EXPECT_EQ(Config.Step, ConfigState::stepInGame) << perf;
        EXPECT_TRUE(Config.AllControl.get()->activeSelf()) << perf;
        EXPECT_TRUE(Config.showGUI) << perf;
        EXPECT_EQ(eng.time().timeScale(), 1.0f) << perf;
        EXPECT_EQ(Config.Quality, perf ? -1 : 1) << perf;
        EXPECT_FLOAT_EQ(camera("Main Camera").farClip, perf ? 500.0f : 1300.0f) << perf;
        EXPECT_EQ(SettingsKeys::quality.read(eng.store()), 1) << perf;
    }
}

// The Back key while the dialog is up answers "no".
TEST_F(QualityTest, BackKeyClosesTheLowFrameRateDialog) {
    struct BackPress : engine::EngineModule {
        bool press = false;
        void beginFrame(engine::Engine& e) override {
            e.input().keyEvent(engine::Key::AppBack, press);
            press = false;
        }
    };
    auto& back = eng.addModule(std::make_unique<BackPress>());
    build();
    eng.frame(kDt);
    Config.Quality = 1;
    Config.Step = ConfigState::stepInGameButNotReady;
    auto* fps = scene->find("Fps")->getComponent<Fps>();
    fps->ShowCheckFpsDialog();
    back.press = true;
    eng.frame(kDt);
    eng.frame(kDt);
    EXPECT_EQ(Config.Step, ConfigState::stepInGameButNotReady);
    EXPECT_FALSE(scene->find(ManageDialog::kObjectName)->getComponent<ManageDialog>()->isShown(ManageDialog::kPauseLowFps));
    EXPECT_EQ(eng.time().timeScale(), 1.0f);
    EXPECT_EQ(Config.Quality, 1);
}

// The frame rate is counted while the car drives in free ride: five slow seconds in a row open the
// dialog, once a run; a fast run, a mission run, the low level, a device asked on two runs already
// and a headless run left alone never see it.
TEST_F(QualityTest, SlowFramesWhileDrivingOpenTheDialogOnce) {
    struct Case {
        const char* name;
        double dt;
        int missionStep;
        int quality;
        int askedRuns;  // "checklowfps" before
        bool headlessCheck;
        bool opens;
    };
    const Case cases[] = {
        {"20 fps in free ride", 0.05, 0, 1, 0, true, true},
        {"20 fps, asked once before", 0.05, 0, 0, 1, true, true},
        {"24 fps", 1.0 / 24.0, 0, 1, 0, true, true},
        {"30 fps", 1.0 / 30.0, 0, 1, 0, true, false},
        {"20 fps in a mission run", 0.05, 2, 1, 0, true, false},
        {"20 fps at the low level already", 0.05, 0, -1, 0, true, false},
        {"asked on two runs already", 0.05, 0, 1, 2, true, false},
        {"a headless run", 0.05, 0, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        build([](engine::Scene& s) { s.createObject("GuiControl"); });
        Config.AllControl = scene->find("GuiControl")->handle();
        SettingsKeys::checklowfps.write(eng.store(), c.askedRuns);
        Config.checkLowFps = c.askedRuns < Fps::kRunsAsked;  // as start-up reads it
        Config.Quality = c.quality;
        auto* fps = scene->find("Fps")->getComponent<Fps>();
        auto* dialogs = scene->find(ManageDialog::kObjectName)->getComponent<ManageDialog>();
        fps->checkInHeadless = c.headlessCheck;
        Config.Step = ConfigState::stepInGame;
        Config.MissionStep = c.missionStep;
        int frames = 0;
        while (frames * c.dt < Fps::kLowSeconds + 1.5 && !dialogs->isShown(ManageDialog::kPauseLowFps)) {
            eng.frame(c.dt);
            ++frames;
        }
        EXPECT_EQ(dialogs->isShown(ManageDialog::kPauseLowFps), c.opens) << c.name;
        if (!c.opens) continue;
        EXPECT_GE(frames * c.dt, Fps::kLowSeconds - 0.01) << c.name << ": five whole slow seconds first";
        EXPECT_EQ(Config.Step, ConfigState::stepPauseLowFps) << c.name;
        EXPECT_EQ(SettingsKeys::checklowfps.read(eng.store()), c.askedRuns + 1) << c.name;
        fps->onClick_FpsNo();
        EXPECT_EQ(Config.Step, ConfigState::stepInGame) << c.name << ": the drive goes on";
        for (int i = 0; i < 200; ++i) eng.frame(c.dt);
        EXPECT_FALSE(dialogs->isShown(ManageDialog::kPauseLowFps)) << c.name << ": once a run";
    }
}

// The first run times its frames once and starts a slow machine at low; nothing else moves the
// level: a stored level, an earlier pick, a level for the run and a headless clock all keep it.
TEST_F(QualityTest, TheFirstRunPicksLowOnceOnASlowMachineAndNeverOverridesAChoice) {
    struct Case {
        const char* name;
        double dt;
        int storedQuality;  // -2: nothing stored
        int pickedBefore;
        bool levelForRun;
        bool timed;       // headless frames timed
        int quality;      // Config.Quality after
        int storedAfter;  // -2: still nothing stored
        int pickedAfter;
    };
    const Case cases[] = {
        {"20 fps on the first run", 0.05, -2, 0, false, true, -1, -1, 1},
        {"60 fps on the first run", 1.0 / 60.0, -2, 0, false, true, 0, -2, 1},
        {"31 fps on the first run", 1.0 / 31.0, -2, 0, false, true, 0, -2, 1},
        {"20 fps, the player chose high", 0.05, 1, 0, false, true, 1, 1, 0},
        {"20 fps, the player chose normal", 0.05, 0, 0, false, true, 0, 0, 0},
        {"20 fps, picked on an earlier run", 0.05, -2, 1, false, true, 0, -2, 1},
        {"20 fps, a level given for the run", 0.05, -2, 0, true, true, 0, -2, 0},
        {"20 fps on a headless clock", 0.05, -2, 0, false, false, 0, -2, 0},
    };
    for (const Case& c : cases) {
        eng.store().deleteKey(SettingsKeys::quality.name);
        if (c.storedQuality != -2) SettingsKeys::quality.write(eng.store(), c.storedQuality);
        SettingsKeys::qualitypicked.write(eng.store(), c.pickedBefore);
        Config.Quality = c.storedQuality == -2 ? 0 : c.storedQuality;  // as start-up reads it
        if (c.levelForRun) ManageQuality::commandLineQuality = 0;
        build();
        auto* pick = scene->find("Fps")->getComponent<QualityPick>();
        pick->measureInHeadless = c.timed;
        for (int i = 0; i < QualityPick::kSettleFrames + QualityPick::kMeasuredFrames + 10; ++i) eng.frame(c.dt);
        EXPECT_EQ(Config.Quality, c.quality) << c.name;
        const int stored = eng.store().hasKey(SettingsKeys::quality.name) ? SettingsKeys::quality.read(eng.store()) : -2;
        EXPECT_EQ(stored, c.storedAfter) << c.name;
        EXPECT_EQ(SettingsKeys::qualitypicked.read(eng.store()), c.pickedAfter) << c.name;
        // A drop to low is applied at once: the view distance is low's.
        EXPECT_FLOAT_EQ(camera("ViewCamera").farClip, c.quality == -1 ? 500.0f : c.quality == 0 ? 800.0f
                                                                                                : 1300.0f)
            << c.name;
        ManageQuality::commandLineQuality.reset();
    }
    // Once: the next visit to the city on the slow machine measures nothing more.
    eng.store().deleteKey(SettingsKeys::quality.name);
    SettingsKeys::qualitypicked.write(eng.store(), 0);
    Config.Quality = 0;
    build();
    scene->find("Fps")->getComponent<QualityPick>()->measureInHeadless = true;
    for (int i = 0; i < 200; ++i) eng.frame(0.05);
    ASSERT_EQ(Config.Quality, -1);
    SettingsKeys::quality.write(eng.store(), 0);  // the player goes back to normal in the pause
    Config.Quality = 0;
    build();
    scene->find("Fps")->getComponent<QualityPick>()->measureInHeadless = true;
    for (int i = 0; i < 200; ++i) eng.frame(0.05);
    EXPECT_EQ(Config.Quality, 0) << "the player's level stands";
    EXPECT_EQ(SettingsKeys::quality.read(eng.store()), 0);
}

// The plain culling table, and whichever of the two tables comes last wins.
TEST_F(QualityTest, FixedCullingTableAndTheLastTableWins) {
    build([](engine::Scene& s) { s.createObject("Culling").addComponent<CameraCulling>(); });
    eng.frame(kDt);
    const auto& table = camera("Main Camera").layerCullDistances;
    quality->SetQuality(0.5f);
    EXPECT_FLOAT_EQ(table[13], 140.0f);
    scene->find("Culling")->getComponent<CameraCulling>()->onStart();
    EXPECT_EQ(table, CameraCulling::table());
    EXPECT_FLOAT_EQ(table[13], 100.0f);
    EXPECT_FLOAT_EQ(table[14], 200.0f);
    EXPECT_FLOAT_EQ(table[15], 400.0f);
    EXPECT_FLOAT_EQ(table[12], 0.0f);
}

}  // namespace
