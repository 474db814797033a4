/*
 * Pauses and resumes the game and edits the settings offered on the pause panel. askForPause() is
 * the toggle: it reads Config.Step and either calls pause(), which remembers that step and freezes
 * time, or resume(), which restores it. The setting handlers update Config and the panel's own
 * fields and save to the store at once, with a link to tell the rest of the game where one is
 * needed. applicationAway() pauses through the same toggle when the app loses focus or goes to the
 * background.
 */
#include "game/missions/PauseGui.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"
#include "game/missions/MissionScreens.h"
#include "game/missions/MissionsGui.h"
#include "game/missions/ScreenServices.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

namespace {

// Keeps the controls object and Config.showGUI in step; the flag is set even when there is no
// controls object.
void showControls(bool show) {
    if (engine::Object* c = Config.AllControl.get()) c->setActive(show);
    Config.showGUI = show;
}

const char* qualityText(int quality) {
    if (quality < 0) return "质量:低";
    if (quality > 0) return "质量:高";
    return "质量:正常";
}

}  // namespace

// Acts by the current step. Finished runs only get their audio paused, the loading, win and refuel
// steps ignore the request, and a paused game resumes.
void PauseGui::askForPause() {
    switch (Config.Step) {
        case ConfigState::stepFin:
        case ConfigState::stepFinFailed:
            ScreenServices::PauseAudio(scene(), true);
            return;
        case ConfigState::stepLoadingMission:
        case ConfigState::stepWinMission:
        case ConfigState::stepRefuel:
            return;
        case ConfigState::stepPause:
            resume();
            return;
        default:
            pause();
    }
}

void PauseGui::pause() {
    // Remembered before it is overwritten, since resume() returns to it. askForPause() does not
    // call pause() on a paused game, so stepPause itself is not stored here by that route.
    Config.LastStep = Config.Step;
    Config.Step = ConfigState::stepPause;
    showControls(false);
    engine().time().setTimeScale(0.0f);
    ScreenServices::PauseAudio(scene(), true);
    InitPauseDiag();
    panelShown = true;
    ScreenLinks::call(links.showPause, true);
    ScreenServices::CrossPromotion(scene(), true);
}

void PauseGui::resume() {
    engine().time().setTimeScale(1.0f);
    ScreenServices::PauseAudio(scene(), false);
    // A pause during the intro camera does not go back into it but continues with stepRotation;
    // any other step is restored as it was.
    Config.Step = Config.LastStep == ConfigState::stepIntroCam ? ConfigState::stepRotation : Config.LastStep;
    panelShown = false;
    ScreenLinks::call(links.showPause, false);
    ScreenServices::CrossPromotion(scene(), false);
    ScreenServices::Banner(scene(), true);
    if (Config.Step == ConfigState::stepShowMissions) {
        // The pause panel replaced the list: bring it back, and keep the driving controls away.
        showControls(false);
        engine::Object* box = scene().findIncludingInactive(MissionScreens::kMissionsBox);
        if (MissionsGui* list = box ? box->getComponent<MissionsGui>() : nullptr) list->showMissions(true);
    } else {
        showControls(true);
    }
}

void PauseGui::InitPauseDiag() {
    // Also normalises the mode and writes it to the store, so opening the panel saves the
    // settings.
    setPad(Config.PadMode);
    // Maps the three quality levels to the slider: negative to 0, zero to 0.5, positive to 1.
    sliderQuality = Config.Quality < 0 ? 0.0f : Config.Quality > 0 ? 1.0f : 0.5f;
    textQuality = qualityText(Config.Quality);
    if (Config.MissionStep != 0) {
        textRespawn = "终止任务";
        btRetryingMission = true;
    } else {
        textRespawn = "重来";
        btRetryingMission = false;
    }
    optLefthand = Config.leftHand;
    optSound = Config.muteAll;
    optMusic = !Config.muteMusic;
}

void PauseGui::onClick_RetryingMission() {
    // From the pause panel this resumes first, so the link runs with time moving and the step
    // restored.
    askForPause();
    ScreenLinks::call(links.onClickRetryingMission);
}

void PauseGui::onClick_Retry() {
    askForPause();
    ScreenLinks::call(links.onClickAbortMission);
}

void PauseGui::onClick_Garage() { leaveTo("Garage"); }

void PauseGui::onClick_Home() {
    ScreenServices::Interstitial(scene(), "home");
    leaveTo("menu");
}

void PauseGui::leaveTo(const char* sceneName) {
    // The time scale belongs to the engine, not to this scene, so it is put back before the next
    // scene loads; otherwise that one would start frozen.
    engine().time().setTimeScale(1.0f);
    // The next scene's music must not stay silent because the game was paused here.
    ScreenServices::PauseAudio(scene(), false);
    engine().scenes().load(sceneName);
}

// Splits the slider into thirds: 0.2 gives quality -1, 0.5 gives 0 and 0.9 gives 1. The slider
// keeps the raw position, while the link receives the level snapped to 0, 0.5 or 1.
void PauseGui::onClick_Quality(float v) {
    float level;
    if (v < 1.0f / 3.0f) {
        Config.Quality = -1;
        level = 0.0f;
    } else if (v > 2.0f / 3.0f) {
        Config.Quality = 1;
        level = 1.0f;
    } else {
        Config.Quality = 0;
        level = 0.5f;
    }
    sliderQuality = v;
    textQuality = qualityText(Config.Quality);
    ScreenLinks::call(links.SetQuality, level);
    SettingsKeys::quality.write(engine().store(), Config.Quality);
    engine().store().save();
}

void PauseGui::setPad(int mode) {
    // An unknown mode falls back to 1, the buttons, which also keeps the index into kTexts in
    // range.
    if (mode < 0 || mode > 2) mode = 1;
    static constexpr const char* kTexts[] = {"控制:陀螺仪", "控制:按钮", "控制:方向盘"};
    padSelected = mode;
    textControl = kTexts[mode];
    Config.PadMode = mode;
    // The two flags stand for wheel and buttons; mode 0, the gyroscope, is told by both being
    // false.
    ScreenLinks::call(links.setSteeringControls, mode == 2, mode == 1);
    SettingsKeys::pad.write(engine().store(), mode);
    engine().store().save();
}

void PauseGui::onClickOptionLefthand(bool leftHand) {
    Config.leftHand = leftHand;
    optLefthand = leftHand;
    SettingsKeys::lefthand.write(engine().store(), leftHand ? 1 : 0);
    engine().store().save();
    // Called after Config.leftHand has changed, so a handler that reads it sees the new side.
    ScreenLinks::call(links.UpdateLeftMode);
}

void PauseGui::onClickOptionSound(bool on) {
    Config.muteAll = on;
    optSound = on;
    SettingsKeys::muteall.write(engine().store(), on ? 0 : 1);
    engine().store().save();
    // While paused the audio stays paused either way; resuming follows the new switch.
    if (Config.Step != ConfigState::stepPause) StartUp::PauseAllAudio(engine(), !on);
}

void PauseGui::onClickOptionMusic(bool on) {
    Config.muteMusic = !on;
    optMusic = on;
    SettingsKeys::mutemusic.write(engine().store(), on ? 0 : 1);
    engine().store().save();
}

void PauseGui::applicationAway(bool away, bool fromPause) {
    // The test for stepPause matters because askForPause() is a toggle: leaving the app with the
    // game already paused would otherwise resume it in the background.
    if (away && Config.Step != ConfigState::stepPause && !Config.PauseBecauseInterstitial) {
        askForPause();
    } else if (Config.Step == ConfigState::stepPause) {
        // Coming back from the background stays silent until the player resumes.
        ScreenServices::PauseAudio(scene(), true);
    }
    // An advertisement's own pause is forgiven once: the backgrounding it causes, or the focus it
    // gives back. Losing focus alone does not use it up, so the backgrounding that follows is covered too.
    if (fromPause || !away) Config.PauseBecauseInterstitial = false;
}
