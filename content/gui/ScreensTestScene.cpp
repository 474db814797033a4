/*
 * Provides one scene per dialog state, so a screen can be looked at without playing up to it. Each
 * scene has a painted street as background, the real dialog tree from DialogScene, and a
 * ScreensTest component that fills the shared Config with made-up values and then opens one
 * screen. The buttons are linked to log lines instead of game actions. Config is global, so each
 * case sets its values before it shows its screen.
 */
#include "content/gui/ScreensTestScene.h"

#include "content/gui/DialogScene.h"
#include "game/core/Config.h"
#include "game/drive/ItemMission.h"
#include "game/drive/LoadingMissionGui.h"
#include "game/drive/LostGui.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/MissionsGui.h"
#include "game/drive/PauseGui.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/WinGui.h"
#include "game/drive/ManageDialog.h"
#include "game/ui/Toast.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <glm/common.hpp>

#include <cmath>
#include <string>

namespace content {
namespace {

// A dusk street drawn in code, under the dialogs: something for the backdrop to dim.
engine::render::TexturePtr street() {
    const int w = 320, h = 180;
    auto t = engine::render::Texture::create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float v = static_cast<float>(y) / h;
            glm::vec4 c = glm::mix(glm::vec4(0.16f, 0.22f, 0.45f, 1), glm::vec4(0.95f, 0.55f, 0.35f, 1), v / 0.55f);
            // Towers of several heights, lit windows here and there.
            const int block = x / 22;
            // A smaller v is higher up, so a smaller top means a taller tower. Block 0 gives
            // sin(0) = 0 and a top of 0.22; block 1 gives about 0.47, a much lower one.
            const float top = 0.22f + 0.25f * std::fabs(std::sin(block * 1.7f));
            if (v > top && v < 0.62f) {
                c = glm::vec4(0.10f, 0.11f, 0.16f, 1);
                // Windows are 3 pixels wide and 4 high, with a bare strip at each tower's left
                // edge. The last test picks the lit pixels by arithmetic instead of chance, so the
                // picture is the same each time. At x = 6, y = 88 it gives (42 + 264) % 5 = 1,
                // which is lit.
                if ((x % 22) > 3 && (x % 6) < 3 && (y % 8) < 4 && ((x * 7 + y * 3) % 5) < 2) c = glm::vec4(1.0f, 0.85f, 0.5f, 1);
            }
            if (v >= 0.62f) {
                c = glm::vec4(0.22f, 0.23f, 0.26f, 1);
                // The line's centre moves right and its width grows towards the viewer: x = 160
                // and 2 pixels to each side at the horizon, about 175 and nearly 6 at the bottom
                // edge. The test on y / 6 breaks it into dashes of six rows.
                const float lane = std::fabs(x - w * 0.5f - (v - 0.62f) * 40.0f);
                if (lane < 2.0f + (v - 0.62f) * 10.0f && (y / 6) % 2 == 0) c = glm::vec4(0.95f, 0.9f, 0.6f, 1);
            }
            t->setPixel(x, y, c);
        }
    }
    // The filter is chosen and apply() called only after the last setPixel, so both cover the
    // finished picture.
    t->filter = engine::render::TextureFilter::Linear;
    t->apply();
    return t;
}

class StreetBackdrop : public engine::Component {
public:
    // Painted once, when the component is made; onGui only draws it again.
    engine::render::TexturePtr picture = street();
    void onGui() override {
        auto* gui = engine().module<engine::ui::Gui>();
        if (!gui) return;
        const glm::vec2 v = ScreenPainter::Begin(*gui, 10);
        gui->drawTexture({0, 0, v.x, v.y}, picture, engine::ui::ScaleMode::ScaleAndCrop);
    }
};

enum class Show { Briefing,
                  Refuel,
                  Win,
                  WinLive,
                  Lost,
                  Pause,
                  Missions,
                  Achievement,
                  Toast };

ScreenLinks loggingLinks() {
    ScreenLinks l;
    // The returned function keeps the pointer and not a copy of the text, so op may only be given
    // strings that outlive the links, as these literals do.
    auto op = [](const char* name) { return [name] { engine::logf(engine::LogLevel::Info, "screens test: {}", name); }; };
    l.onClickLaunchMission = op("onClickLaunchMission");
    l.onClickLoadingRefuelEnd = op("onClickLoadingRefuelEnd");
    l.onClickWinEndMission = op("onClickWinEndMission");
    l.onClickRetryMission = op("onClickRetryMission");
    l.onClickLostEndRetry = op("onClickLostEndRetry");
    l.onClickLostEndAbort = op("onClickLostEndAbort");
    l.onClickAbortMission = op("onClickAbortMission");
    l.onClickRetryingMission = op("onClickRetryingMission");
    l.onClickMissionsHide = op("onClickMissionsHide");
    // Takes two arguments, so it can't come from op.
    l.PreLaunchMission = [](int spot, int id) {
        engine::logf(engine::LogLevel::Info, "screens test: PreLaunchMission({}, {})", spot, id);
    };
    return l;
}

class ScreensTest : public engine::Component {
public:
    Show what = Show::Briefing;

    // Reads what here and not in a constructor, because the scene builder sets it only after
    // addComponent has returned.
    void onStart() override {
        engine::Scene& s = scene();
        // Linked before any screen is opened, so the screens have their button actions from the
        // start.
        MissionScreens::Link(s, loggingLinks());
        const int missionIndex = 6;  // mission 7: a mid-game course
        if (!Config.AllMissions.empty()) Config.currentMISSION = &Config.AllMissions[missionIndex];
        auto box = [&s](const char* name) { return s.findIncludingInactive(name); };
        switch (what) {
            case Show::Briefing:
            case Show::Refuel: {
                Config.Step = ConfigState::stepLoadingMission;
                auto* b = box(MissionScreens::kLoadingMissionBox)->getComponent<LoadingMissionGui>();
                if (what == Show::Refuel) {
                    // Only the refuel variant sets these, and it does so before the screen is
                    // shown.
                    Config.DistanceKM = 128.4f;
                    Config.MaxSpeed = 41.2f;
                }
                b->showLoadingMission(true, what == Show::Refuel ? LoadingMissionGui::kRefuel : LoadingMissionGui::kBriefing);
                b->countLoading = LoadingMissionGui::kLoadingS;  // straight to the start button
                break;
            }
            case Show::Win:
            case Show::WinLive: {
                Config.Step = ConfigState::stepWinMission;
                Config.winNbStar = 2;
                const OneMission& m = *Config.currentMISSION;
                // With star1 = 1000 and star2 = 20 the score is 1000 * 1.2 + 1234 = 2434. The next
                // line turns it into the percentage above star1: (2.434 - 1) * 100 = 143.4.
                Config.currentScore = m.star1 * (1.0f + m.star2 / 100.0f) + 1234.0f;
                Config.currentScore2 = (Config.currentScore / m.star1 - 1.0f) * 100.0f;
                Config.COINS = 15400;
                auto* w = box(MissionScreens::kWinBox)->getComponent<WinGui>();
                // DialogScene builds WinGui disabled, so it has to be switched on here first.
                w->setEnabled(true);
                // Lies 1 400 below the COINS set above, so the old and new totals differ.
                w->lastCoins = 14000.0f;
                w->ShowWinDialog();
                if (what == Show::WinLive) break;  // stars and coins arrive as in the game
                // The picture shows the panel after its animations.
                w->cancelInvoke();
                // Written after cancelInvoke, so a pending timed call can't change them again. The
                // total is typed by hand and has to agree with COINS.
                w->starScale = 1.0f;
                w->totalCoins = "15 400";
                break;
            }
            case Show::Lost: {
                Config.Step = ConfigState::stepFinFailed;
                Config.MissionStep = ConfigState::mstepInGame;
                // Says "Not enough drift points" in Chinese, followed by a number in a colour tag,
                // so the picture covers both the Chinese characters and the markup.
                Config.failedExplication = "没有足够的漂移点 : <color=orange>1 250</color>";
                box(MissionScreens::kLostBox)->getComponent<LostGui>()->ShowLostDialog();
                break;
            }
            case Show::Pause: {
                Config.Step = ConfigState::stepInGame;
                Config.MissionStep = ConfigState::mstepInGame;
                box(MissionScreens::kPauseBox)->getComponent<PauseGui>()->askForPause();
                break;
            }
            case Show::Missions: {
                Config.Step = ConfigState::stepShowMissions;
                auto* list = box(MissionScreens::kMissionsBox)->getComponent<MissionsGui>();
                list->showMissions(true);
                // A player some way into the game: the first missions won with a few stars.
                static constexpr int kStars[] = {3, 3, 2, 3, 1, 2, 2, 1, 3};
                // Stops at the shorter of the two lists; entries beyond the ninth keep the stars
                // they already have.
                for (size_t i = 0; i < list->allItemMission.size() && i < std::size(kStars); ++i) {
                    if (ItemMission* item = list->allItemMission[i].get()) item->starsShown = kStars[i];
                }
                break;
            }
            case Show::Achievement:
                Config.COINS = 4120;
                if (ManageDialog* d = ManageDialog::Of(s)) d->ShowAchievmentNow();
                break;
            case Show::Toast:
                // Says "You don't have enough coins". Without a toast in Config nothing is shown.
                if (Toast* t = Config.myToast.get()) t->showToast("你没有足够的硬币");
                break;
        }
    }
};

// The lambda runs later, when the scene is built, so it holds its own copy of what.
void add(engine::Engine& eng, const char* name, Show what) {
    eng.scenes().add(name, [what](engine::Scene& scene) {
        scene.createObject("Street").addComponent<StreetBackdrop>();
        // Creates the boxes that ScreensTest looks up by name in onStart.
        DialogScene::Build(scene);
        scene.createObject("ScreensTest").addComponent<ScreensTest>().what = what;
    });
}

}  // namespace

// Each value of Show has its scene here; a new value needs a line here and a case in onStart.
void registerScreensTestScenes(engine::Engine& eng) {
    add(eng, "ScreensTest", Show::Briefing);
    add(eng, "ScreensTestRefuel", Show::Refuel);
    add(eng, "ScreensTestWin", Show::Win);
    add(eng, "ScreensTestWinLive", Show::WinLive);
    add(eng, "ScreensTestLost", Show::Lost);
    add(eng, "ScreensTestPause", Show::Pause);
    add(eng, "ScreensTestMissions", Show::Missions);
    add(eng, "ScreensTestAchievement", Show::Achievement);
    add(eng, "ScreensTestToast", Show::Toast);
}

}  // namespace content
