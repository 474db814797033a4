// Recording a mission run and racing its ghost on the short synthetic course: what the recorder
// writes at the verdict, that two drives of one build record the same bytes, and that the ghost
// changes nothing of the drive it runs beside.
#include "MissionRunFixture.h"
#include "MissionTestSupport.h"

#include "game/car/DriftManager.h"
#include "game/car/RunFiles.h"
#include "game/core/PlayerOptions.h"
#include "game/car/CameraMove.h"
#include "game/drive/GhostCar.h"
#include "game/drive/PauseGui.h"
#include "game/drive/ScreenBoxes.h"
#include "game/drive/ReplayScreen.h"
#include "game/drive/RunRecorder.h"

#include "engine/ui/UiText.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using missions_test::RunGround;
using missions_test::TempDir;
using Step = ConfigState;

// The car's own state after every physics step, as the recorder would quantise it.
class StepWitness : public engine::Component {
public:
    RunRecording seen;
    void onFixedUpdate() override {
        if (Config.Step == Step::stepInGame || (seen.frames() > 0 && Config.Step == Step::stepWinMission && !done)) {
            seen.add(RunRecorder::Capture(object(), 0.0f));
        }
    }
    bool done = false;
};

struct Outcome {
    std::vector<float> pose;  // position and rotation after the drive
    int points = 0;
    int nodes = 0, finishes = 0, crashes = 0;
    bool won = false;
};

// Launch mission 1, bank the goal, hold the throttle to the verdict; `ghost` is given to the
// run's ghost (none: whatever the data folder holds).
Outcome driveOnce(RunGround& g, const std::optional<RunRecording>& ghost = std::nullopt, StepWitness** witness = nullptr) {
    g.launch();
    GhostCar* gc = g.manager->object().getComponent<GhostCar>();
    if (ghost && gc) gc->BeginWith(g.track(), *ghost);
    if (witness) *witness = &g.car->addComponent<StepWitness>();
    g.bank(1700);
    g.keys->up = true;
    g.runUntil([] { return Config.Step == Step::stepWinMission || Config.Step == Step::stepFinFailed; }, 20.0);
    g.keys->up = false;
    g.runUntil([&] { return g.manager->won() || Config.Step == Step::stepFinFailed; }, 5.0);
    if (witness) (*witness)->done = true;
    Outcome o;
    const glm::vec3 p = g.car->transform().position();
    const glm::quat r = g.car->transform().rotation();
    o.pose = {p.x, p.y, p.z, r.w, r.x, r.y, r.z};
    o.points = g.physics->driftPointTotal;
    o.nodes = g.events("node");
    o.finishes = g.events("finish");
    o.crashes = g.car->getComponent<engine::vehicle::WheeledVehicle>()->crashCount();
    o.won = g.manager->won();
    return o;
}

// Runs work in a forked copy of this process and hands back what it returned. One engine after
// another in one process does not always drive alike (some state outlives an engine), while every
// copy of one process does: drives that are compared each get a fresh copy.
std::string inChild(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string out = work();
        size_t at = 0;
        while (at < out.size()) {
            const ssize_t n = write(fds[1], out.data() + at, out.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got;
}

// Every figure of an outcome, floats by their bits.
std::string describe(const Outcome& o, const GhostCar* ghost) {
    std::string s;
    for (float f : o.pose) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        s += std::to_string(bits) + " ";
    }
    s += fmt::format("points {} nodes {} finishes {} crashes {} won {}", o.points, o.nodes, o.finishes, o.crashes, o.won);
    if (ghost) s += fmt::format(" | ghost {} frame {} gap {}", ghost->active(), ghost->frameIndex(), ghost->gap());
    return s;
}

std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RunRecorder, AWonRunIsWrittenWithEveryStepOfItsClockAsTheCarHadIt) {
    TempDir dir("recorder");
    RunGround g(dir.path.string());
    StepWitness* w = nullptr;
    const Outcome o = driveOnce(g, std::nullopt, &w);
    ASSERT_TRUE(o.won);
    EXPECT_EQ(g.events("run_saved"), 1);
    auto best = RunFiles::LoadBest(dir.path.string(), 1);
    ASSERT_TRUE(best);
    EXPECT_TRUE(best->won);
    EXPECT_EQ(best->points, 1700);
    EXPECT_EQ(best->car, 1);
    EXPECT_EQ(best->mission, 1);
    ASSERT_GT(best->frames(), 50u);
    ASSERT_EQ(best->frames(), w->seen.frames());
    for (size_t i = 0; i < best->frames(); ++i) {
        RunFrame a = best->frame(i), b = w->seen.frame(i);
        ASSERT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0) << "frame " << i;
        ASSERT_EQ(std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation), 0) << "frame " << i;
        ASSERT_EQ(std::memcmp(&a.wheels, &b.wheels, sizeof a.wheels), 0) << "frame " << i;
    }
    // The course position grows to the finish: every node passed.
    EXPECT_GE(best->frame(best->frames() - 1).progress, static_cast<float>(RunGround::kNodes) - 0.01f);
    EXPECT_TRUE(RunFiles::Load(RunFiles::LastPath(dir.path.string())));
    ASSERT_TRUE(g.manager->object().getComponent<RunRecorder>()->lastRun());
}

TEST(RunRecorder, TwoDrivesOfOneBuildRecordTheSameBytesAndALossIsNoBest) {
    TempDir a("same-a"), b("same-b");
    for (const TempDir* d : {&a, &b}) {
        inChild([d] {
            RunGround g(d->path.string());
            driveOnce(g);
            return std::string();
        });
    }
    const auto fa = bytesOf(RunFiles::BestPath(a.path.string(), 1));
    ASSERT_FALSE(fa.empty());
    EXPECT_EQ(fa, bytesOf(RunFiles::BestPath(b.path.string(), 1)));

    // A run that misses its goal is the last run, and leaves the best alone.
    RunGround g(a.path.string());
    g.launch();
    g.keys->up = true;
    g.runUntil([] { return Config.Step == Step::stepFinFailed; }, 20.0);
    g.run(1.0);
    EXPECT_EQ(Config.Step, Step::stepFinFailed);
    EXPECT_EQ(bytesOf(RunFiles::BestPath(a.path.string(), 1)), fa);
    auto last = RunFiles::Load(RunFiles::LastPath(a.path.string()));
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->won);
}

TEST(GhostCar, TheGhostTouchesNeitherPhysicsNorScoring) {
    TempDir dir("ghost");
    const std::string alone = inChild([&] {
        RunGround g(dir.path.string());
        return describe(driveOnce(g), nullptr);
    });
    ASSERT_NE(alone.find("won true"), std::string::npos) << alone;
    auto best = RunFiles::LoadBest(dir.path.string(), 1);
    ASSERT_TRUE(best);
    const RunRecording own = *best;
    // The ghost moved along as each case needs, frame by frame.
    auto changed = [&](const std::function<void(RunFrame&)>& change) {
        RunRecording r = own;
        r.clear();
        for (size_t i = 0; i < own.frames(); ++i) {
            RunFrame f = own.frame(i);
            change(f);
            r.add(f);
        }
        return r;
    };
    struct Case {
        const char* name;
        RunRecording ghost;
        const char* gap;  // of the HUD at the end: the player's points against the ghost's
    };
    const Case cases[] = {
        {"collisions: the ghost sits on the car all the way", own, "gap 0"},
        {"triggers: the ghost crosses every node and the finish ahead", changed([](RunFrame& f) { f.position.z += 12.0f; }), "gap 0"},
        {"drift: the ghost slides with smoke and scores", changed([](RunFrame& f) {
             f.drifting = true;
             f.wheels[2].smoke = f.wheels[3].smoke = 1.0f;
             f.points = 99999;
         }),
         "gap -98299"},
    };
    for (const Case& c : cases) {
        const std::string seen = inChild([&] {
            RunGround g(dir.path.string());
            const Outcome o = driveOnce(g, c.ghost);
            return describe(o, g.manager->object().getComponent<GhostCar>());
        });
        const size_t bar = seen.find(" | ");
        ASSERT_NE(bar, std::string::npos) << c.name << ": " << seen;
        EXPECT_EQ(seen.substr(0, bar), alone) << c.name;
        EXPECT_NE(seen.find("ghost true frame"), std::string::npos) << c.name << ": " << seen;
        EXPECT_NE(seen.find(c.gap), std::string::npos) << c.name << ": " << seen;
        const int frame = std::atoi(seen.c_str() + seen.find("frame ") + 6);
        EXPECT_GT(frame, 50) << c.name << ": the ghost drove along";
    }
}

TEST(GhostCar, TheBestRunStandsAtTheStartAndTheOptionHidesItAndItsGap) {
    TempDir dir("ghost-show");
    inChild([&] {
        RunGround g(dir.path.string());
        driveOnce(g);
        return std::string();
    });
    RunGround g(dir.path.string());
    g.launch();
    GhostCar* ghost = g.manager->object().getComponent<GhostCar>();
    ASSERT_TRUE(ghost->active()) << "the best run of this mission comes back as the ghost";
    engine::Object* v = ghost->visual();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->activeInHierarchy());
    EXPECT_EQ(ghost->frameIndex(), 0u);
    g.run(1.0);
    EXPECT_EQ(ghost->frameIndex(), 0u) << "it waits for the clock";
    g.bank(1700);
    g.keys->up = true;
    g.run(1.0);
    EXPECT_GT(ghost->frameIndex(), 30u);
    DriftManager* hud = g.physics->driftManager.get();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->textGhostGap, nullptr);
    EXPECT_TRUE(hud->textGhostGap->active);
    EXPECT_EQ(hud->textGhostGap->text, "+0");

    PlayerOptions::ghost = false;
    g.run(0.1);
    EXPECT_FALSE(v->activeInHierarchy());
    EXPECT_FALSE(hud->textGhostGap->active);
    PlayerOptions::ghost = true;
    g.run(0.1);
    EXPECT_TRUE(v->activeInHierarchy());

    g.manager->onClickRetryingMission();
    g.eng->frame(RunGround::kFrame);
    EXPECT_FALSE(ghost->active()) << "a run left ends its ghost";
    EXPECT_EQ(g.eng->scene()->find(GhostCar::kObjectName), nullptr);
}

}  // namespace

namespace {

TEST(ReplayScreen, TheWinScreensReplayShowsTheRunAndGivesTheScreenBack) {
    missions_test::TempDir dir("replay");
    RunGround g(dir.path.string());
    driveOnce(g);
    ASSERT_TRUE(g.manager->won());
    g.run(1.2);
    ASSERT_TRUE(g.win->panelShown);
    auto* replay = g.manager->object().getComponent<ReplayScreen>();
    const RunRecording& run = *g.manager->object().getComponent<RunRecorder>()->lastRun();
    g.manager->onClickReplay();
    ASSERT_TRUE(replay->isOpen());
    EXPECT_TRUE(g.win->hiddenForReplay);
    EXPECT_FALSE(g.car->child("Visual")->activeSelf()) << "the parked car is out of the picture";
    engine::Object* cam = g.eng->scene()->find(CameraMove::kObjectName);
    EXPECT_FALSE(cam->getComponent<CameraMove>()->enabled());

    // Held at a second: the replay's car stands where the run was then, the chase camera behind it.
    replay->TogglePause();
    replay->Seek(1.0f);
    g.eng->frame(RunGround::kFrame);
    const RunFrame at = run.frame(50);
    EXPECT_LT(glm::distance(replay->car()->transform().position(), at.position), 1e-3f);
    const glm::vec3 toCar = at.position - cam->transform().position();
    EXPECT_GT(glm::dot(glm::normalize(toCar), cam->transform().forward()), 0.95f);
    for (int c = 0; c < ReplayScreen::kCameras; ++c) {
        replay->SetCamera(c);
        g.eng->frame(RunGround::kFrame);
        const glm::vec3 look = glm::normalize(at.position + glm::vec3(0, 1, 0) - cam->transform().position());
        EXPECT_GT(glm::dot(look, cam->transform().forward()), 0.99f) << "camera " << c << " looks at the car";
    }
    // Playing at a quarter of the speed.
    replay->TogglePause();
    replay->NextSpeed();
    replay->NextSpeed();
    g.run(1.0);
    EXPECT_NEAR(replay->time(), 1.25f, 0.02f);
    // Seeking past either end stops there.
    replay->Seek(-5.0f);
    EXPECT_EQ(replay->time(), 0.0f);
    replay->Seek(1e6f);
    EXPECT_EQ(replay->time(), replay->duration());

    replay->Close();
    g.eng->frame(RunGround::kFrame);
    EXPECT_FALSE(g.win->hiddenForReplay);
    EXPECT_TRUE(g.win->panelShown);
    EXPECT_TRUE(g.car->child("Visual")->activeSelf());
    EXPECT_TRUE(cam->getComponent<CameraMove>()->enabled());
    EXPECT_EQ(g.eng->scene()->find(ReplayScreen::kObjectName), nullptr);
    EXPECT_TRUE(g.manager->won()) << "the result is untouched";
}

// Free ride kept from the pause dialog plays back over the paused drive, the game standing still
// under it; Back leaves the replay for the panel, not the panel for the drive.
TEST(ReplayScreen, AFreeRideKeptInThePauseDialogPlaysOverItAndBackReturnsToThePanel) {
    missions_test::TempDir dir("replay-free");
    RunGround g(dir.path.string());
    auto* rec = g.manager->object().getComponent<RunRecorder>();
    auto* replay = g.manager->object().getComponent<ReplayScreen>();
    auto* pause = g.eng->scene()->findIncludingInactive(ScreenBoxes::kPauseBox)->getComponent<PauseGui>();
    ASSERT_EQ(Config.MissionStep, ConfigState::mstepNone);
    g.keys->up = true;
    rec->ToggleFreeRide();
    g.run(2.0);
    g.keys->up = false;
    pause->askForPause();
    g.eng->frame(RunGround::kFrame);
    ASSERT_EQ(Config.Step, Step::stepPause);
    pause->onClickReplay();
    EXPECT_FALSE(replay->isOpen()) << "nothing kept yet: the recording is still running";
    pause->onClickRecord();
    ASSERT_TRUE(rec->lastRun());
    EXPECT_EQ(Config.Step, Step::stepPause) << "stopping the recording leaves the game paused";
    const glm::vec3 parked = g.car->transform().position();

    pause->onClickReplay();
    ASSERT_TRUE(replay->isOpen());
    EXPECT_TRUE(pause->hiddenForReplay);
    g.run(0.5);
    EXPECT_NEAR(replay->time(), 0.5f, 0.05f) << "the replay runs while the game is frozen";
    EXPECT_EQ(g.car->transform().position(), parked);

    g.keys->tap = engine::Key::Escape;
    g.run(0.1);
    EXPECT_FALSE(replay->isOpen());
    EXPECT_FALSE(pause->hiddenForReplay);
    EXPECT_EQ(Config.Step, Step::stepPause);
    // The key that closes the replay reaches the panel's listeners in the same frame: it is the replay's.
    pause->onClickReplay();
    ASSERT_TRUE(replay->isOpen());
    replay->Close();
    pause->askForPause();
    EXPECT_EQ(Config.Step, Step::stepPause) << "Back closed the replay only";
    g.eng->frame(RunGround::kFrame);
    pause->askForPause();
    EXPECT_NE(Config.Step, Step::stepPause);
}

}  // namespace
