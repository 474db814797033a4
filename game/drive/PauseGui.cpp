/*
 * Stops and restarts the drive and draws the pause panel with its settings and ways out.
 * askForPause is the toggle: pause() keeps the current step in Config.LastStep and resume() goes
 * back to it, and both change the time scale, the audio, the driving controls and the panel
 * together. The setting handlers write Config, the panel's own copy and the store in one go, and
 * the options page reaches the same handlers through its hooks. onGui draws from those copies, so
 * InitPauseDiag has to refresh them at each pause.
 */
#include "game/drive/PauseGui.h"

#include "game/core/Config.h"
#include "game/core/InputBindings.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"
#include "game/core/PlayerOptions.h"
#include "game/drive/ReplayScreen.h"
#include "game/drive/RunRecorder.h"
#include "game/drive/ScreenBoxes.h"
#include "game/drive/MissionsGui.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/ScreenServices.h"
#include "game/drive/DialogSwitch.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <algorithm>

namespace {

// Config.showGUI follows even when there is no controls object to switch.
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

// Works as a toggle: a paused drive resumes, a running one pauses. Loading, winning and refuelling
// ignore the request, and the two finished steps only silence the audio, with no panel and no
// change of step.
void PauseGui::askForPause() {
    // The replay over the panel reads its own keys, Back and the pause key among them.
    if (const ReplayScreen* replay = scene().findObjectOfType<ReplayScreen>(); replay && replay->heldInput()) return;
    // Tested before the toggle, so a press with the options page open goes to that page and does
    // not resume the drive under it.
    if (Config.Step == ConfigState::stepPause && options.isOpen()) {
        // A key being bound takes every key, the pause key too; Escape ends the capture itself.
        if (!options.Capturing()) options.Back();
        return;
    }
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

// Must not run while already paused: LastStep would then become stepPause and resume() would
// return to the pause. askForPause keeps this by sending that case to resume().
void PauseGui::pause() {
    Config.LastStep = Config.Step;
    Config.Step = ConfigState::stepPause;
    showControls(false);
    engine().time().setTimeScale(0.0f);
    ScreenServices::PauseAudio(scene(), true);
    // Refreshes texts and switches before the panel is shown, since settings and the mission state
    // may have changed since the last pause.
    InitPauseDiag();
    panelShown = true;
    ScreenLinks::call(links.showPause, true);
    ScreenServices::CrossPromotion(scene(), true);
}

void PauseGui::resume() {
    engine().time().setTimeScale(1.0f);
    ScreenServices::PauseAudio(scene(), false);
    // A pause taken during the intro camera comes back at stepRotation; any other step is restored
    // as it was.
    Config.Step = Config.LastStep == ConfigState::stepIntroCam ? ConfigState::stepRotation : Config.LastStep;
    panelShown = false;
    ScreenLinks::call(links.showPause, false);
    ScreenServices::CrossPromotion(scene(), false);
    ScreenServices::Banner(scene(), true);
    if (Config.Step == ConfigState::stepShowMissions) {
        // The pause panel replaced the list: bring it back, and keep the driving controls away.
        showControls(false);
        // The list's box may be inactive while the pause panel stands in its place, hence the
        // search that includes inactive objects.
        engine::Object* box = scene().findIncludingInactive(ScreenBoxes::kMissionsBox);
        if (MissionsGui* list = box ? box->getComponent<MissionsGui>() : nullptr) list->showMissions(true);
    } else {
        showControls(true);
    }
}

// Copies Config into the fields that onGui draws. setPad does more than set a caption: at each
// pause it also replaces an invalid mode, writes the store and calls the steering link again.
void PauseGui::InitPauseDiag() {
    setPad(Config.PadMode);
    // Same scale as onClick_Quality: quality -1 is slider 0, 0 is 0.5 and 1 is 1.
    sliderQuality = Config.Quality < 0 ? 0.0f : Config.Quality > 0 ? 1.0f
                                                                   : 0.5f;
    textQuality = qualityText(Config.Quality);
    if (Config.MissionStep != 0) {
        textRespawn = "终止任务";
        btRetryingMission = true;
    } else {
        textRespawn = "重来";
        btRetryingMission = false;
    }
    optLefthand = Config.leftHand;
    // Config.muteAll is true when the sound is on, contrary to its name, while Config.muteMusic is
    // true when the music is off; hence only the second is negated.
    optSound = Config.muteAll;
    optMusic = !Config.muteMusic;
}

// Set before Open so the page has its hooks from the start. Routing them through the panel's
// handlers keeps the panel's copies right when a setting is changed in the options. Quality
// arrives as a signed level and is turned into a slider position first: -1 becomes 0, 0 becomes
// 0.5, 1 becomes 1.
void PauseGui::onClick_Options() {
    options.hooks.setQuality = [this](int q) { onClick_Quality(q < 0 ? 0.0f : q > 0 ? 1.0f
                                                                                    : 0.5f); };
    options.hooks.setPadMode = [this](int mode) { setPad(mode); };
    options.hooks.setLeftHand = [this](bool left) { onClickOptionLefthand(left); };
    options.hooks.setSound = [this](bool on) { onClickOptionSound(on); };
    options.hooks.setMusic = [this](bool on) { onClickOptionMusic(on); };
    options.Open(engine());
}

std::string PauseGui::KeysLine(bool pad) {
    struct Item {
        const char* label;
        // InputAction::Count in b means there is no second action. Only steering has two, and its
        // key names are joined with "/".
        InputAction a, b;
    };
    static constexpr Item kItems[] = {{"油门", InputAction::Throttle, InputAction::Count},
                                      {"刹车", InputAction::Brake, InputAction::Count},
                                      {"转向", InputAction::SteerLeft, InputAction::SteerRight},
                                      {"手刹", InputAction::Handbrake, InputAction::Count},
                                      {"警灯", InputAction::Lights, InputAction::Count},
                                      {"地图", InputAction::Map, InputAction::Count},
                                      {"暂停", InputAction::Pause, InputAction::Count}};
    std::string line;
    for (const Item& it : kItems) {
        std::string keys;
        for (InputAction a : {it.a, it.b}) {
            if (a == InputAction::Count) continue;
            const std::string k = pad ? std::string(InputBindings::PadLabel(InputBindings::pad(a)))
                                      : std::string(engine::keyName(InputBindings::key(a, 0)));
            keys += (keys.empty() ? "" : "/") + k;
        }
        // On a gamepad the two steering labels just collected are replaced by one word for the
        // stick.
        if (pad && it.a == InputAction::SteerLeft) keys = "摇杆";
        line += (line.empty() ? "" : "   ") + std::string(it.label) + " " + keys;
    }
    return line;
}

void PauseGui::onClickGhost() {
    PlayerOptions::ghost = !PlayerOptions::ghost;
    SettingsKeys::ghost.write(engine().store(), PlayerOptions::ghost ? 1 : 0);
    engine().store().save();
}

void PauseGui::onClickRecord() {
    RunRecorder* rec = scene().findObjectOfType<RunRecorder>();
    if (!rec) return;
    // Taken before the toggle, as the recorder's state changes with it. The second test below
    // confirms that recording really began: only then does the drive resume, while stopping a
    // recording leaves the panel open.
    const bool starting = !rec->recordingFreeRide();
    rec->ToggleFreeRide();
    if (starting && rec->recordingFreeRide()) askForPause();
}

void PauseGui::onClickReplay() {
    const RunRecorder* rec = scene().findObjectOfType<RunRecorder>();
    ReplayScreen* replay = scene().findObjectOfType<ReplayScreen>();
    // A replay needs a kept run, no recording in progress and a replay screen that is not open
    // yet; the next line adds that the drive must be paused and outside a mission.
    if (!rec || !rec->lastRun() || rec->recordingFreeRide() || !replay || replay->isOpen()) return;
    if (Config.Step != ConfigState::stepPause || Config.MissionStep != ConfigState::mstepNone) return;
    // Raised before Play, so a call of the closing callback at any later moment finds the flag set
    // and clears it. The callback holds a handle because the panel may be gone by then.
    hiddenForReplay = true;
    engine::Handle<PauseGui> self = handle<PauseGui>();
    replay->Play(*rec->lastRun(), [self] {
        if (PauseGui* p = self.get()) p->hiddenForReplay = false;
    });
    // A recording the replay cannot show (no model for its car) leaves the panel as it was.
    if (!replay->isOpen()) hiddenForReplay = false;
}

// From the pause, askForPause resumes first, so the link runs with the time scale at 1 and the
// earlier step restored. Called after the link, it would put the old step back over whatever the
// link had set.
void PauseGui::onClick_RetryingMission() {
    askForPause();
    ScreenLinks::call(links.onClickRetryingMission);
}

// One link serves both captions of this button, starting again in free ride and aborting in a
// mission. Retrying the mission is the separate icon handled above.
void PauseGui::onClick_Retry() {
    askForPause();
    ScreenLinks::call(links.onClickAbortMission);
}

void PauseGui::onClick_Garage() { leaveTo("Garage"); }

void PauseGui::onClick_Home() {
    ScreenServices::Interstitial(scene(), "home");
    leaveTo("menu");
}

// Undoes the parts of the pause that are not tied to this panel; with the time scale left at 0 the
// next scene could start frozen.
void PauseGui::leaveTo(const char* sceneName) {
    engine().time().setTimeScale(1.0f);
    // The next scene's music must not stay silent because the game was paused here.
    ScreenServices::PauseAudio(scene(), false);
    engine().scenes().load(sceneName);
}

// Cuts the slider into thirds: 0.2 gives quality -1 and level 0, 0.5 gives 0 and 0.5, 0.9 gives 1
// and 1. The slider field keeps v itself, so a caller that wants the thumb on a step must pass a
// snapped value, as onGui does.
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

// Mode 0 is the gyroscope, 1 the buttons, 2 the wheel, and anything outside becomes 1, which also
// keeps the index into kTexts valid. The link gets two flags, wheel and buttons: mode 2 sends
// true, false and mode 0 sends false, false.
void PauseGui::setPad(int mode) {
    if (mode < 0 || mode > 2) mode = 1;
    static constexpr const char* kTexts[] = {"控制:陀螺仪", "控制:按钮", "控制:方向盘"};
    padSelected = mode;
    textControl = kTexts[mode];
    Config.PadMode = mode;
    ScreenLinks::call(links.setSteeringControls, mode == 2, mode == 1);
    SettingsKeys::pad.write(engine().store(), mode);
    engine().store().save();
}

void PauseGui::onClickOptionLefthand(bool leftHand) {
    Config.leftHand = leftHand;
    optLefthand = leftHand;
    SettingsKeys::lefthand.write(engine().store(), leftHand ? 1 : 0);
    engine().store().save();
    // The link carries no argument, so it comes after Config.leftHand has its new value.
    ScreenLinks::call(links.UpdateLeftMode);
}

// Config.muteAll takes the value of on directly, but the stored muteall is its opposite: sound on
// is written as 0. Code that loads or writes either one must keep this inversion.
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

// Leaving the application pauses a running drive. When it is already paused the second branch only
// silences the audio again, because askForPause would toggle and resume. For an advertisement,
// losing focus (away, not fromPause) neither pauses nor clears the flag; the backgrounding after
// it (away and fromPause) does not pause either, but clears it.
void PauseGui::applicationAway(bool away, bool fromPause) {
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

void PauseGui::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || hiddenForReplay || !ScreenPainter::PanelUp(*this, DialogSwitch::kPanelNames[DialogSwitch::kPause], panelShown)) return;
    using R = engine::ui::Rect;
    ScreenPainter::Begin(*gui);
    ScreenPainter::Backdrop(*gui);
    const R c = ScreenPainter::Card(*gui, 640, 380);
    const R bar{c.x + (c.width - 120) * 0.5f, c.y - 30, 120, 60};
    ScreenPainter::Frame(*gui, bar, "DialogHeader", 14);
    gui->box({bar.x + 36, bar.y + 6, 48, 48}, {}, "PauseBT");

    // Steering: the caption, then one button per kind; the chosen one is green.
    const R steer{c.x + 24, c.y + 42, c.width - 48, 64};
    ScreenPainter::Frame(*gui, steer, "DialogInset", 10);
    ScreenPainter::Label(*gui, {steer.x + 14, steer.y, 190, steer.height}, textControl, "DialogText");
    static constexpr const char* kKinds[] = {"陀螺仪", "按钮", "方向盘"};
    // The index is the pad mode itself, so kKinds must keep the order of the texts in setPad.
    for (int i = 0; i < 3; ++i) {
        const R b{steer.x + 214 + i * 128.0f, steer.y + 10, 118, 44};
        if (ScreenPainter::Button(*gui, b, kKinds[i], padSelected == i ? "ButtonGreen" : "ButtonGray")) {
            if (i == 0)
                onClick_ControlGyro();
            else if (i == 1)
                onClick_ControlButton();
            else
                onClick_ControlWheel();
        }
    }

    // Quality: a slider in three steps; a touch anywhere on the track moves it there.
    const R quality{c.x + 24, c.y + 116, c.width - 48, 64};
    ScreenPainter::Frame(*gui, quality, "DialogInset", 10);
    ScreenPainter::Label(*gui, {quality.x + 14, quality.y, 190, quality.height}, textQuality, "DialogText");
    // In a card 640 wide the track is 342 long; at v = 0.5 the thumb, 32 wide, starts at 155 and
    // so is centred on 171.
    const R track{quality.x + 224, quality.y + 22, quality.width - 250, 20};
    ScreenPainter::Frame(*gui, track, "SliderTrack", 10);
    const float v = std::clamp(sliderQuality, 0.0f, 1.0f);
    if (v > 0.0f) ScreenPainter::Frame(*gui, {track.x + 2, track.y + 2, (track.width - 4) * v, track.height - 4}, "SliderFill", 8);
    gui->box({track.x + track.width * v - 16, track.y - 6, 32, 32}, {}, "SliderThumb");
    // The touch area over the slider is invisible and left out of navigation. Both settings are
    // put back after it, or the rest of the panel would vanish and could not be navigated.
    gui->color = glm::vec4(1, 1, 1, 0);
    gui->navigable = false;
    const R touch{track.x - 16, track.y - 14, track.width + 32, track.height + 28};
    ScreenPainter::Remember("quality slider", touch);
    if (gui->repeatButton(touch, {}, "DialogBackdrop")) {
        // The pointer is divided by Config.WidthRatio to reach the panel's units, with a floor
        // against division by zero. The touch area is wider than the track by 16 on each side, so
        // the fraction is clamped: 100 units along a track of 342 is 0.29 and snaps to 0.
        const float gx = gui->pointer().position.x / std::max(Config.WidthRatio, 1e-4f);
        const float nv = std::clamp((gx - track.x) / track.width, 0.0f, 1.0f);
        // Snap to the three levels so the thumb shows what the game will use; store only a change.
        const float snapped = nv < 1.0f / 3.0f ? 0.0f : nv > 2.0f / 3.0f ? 1.0f
                                                                         : 0.5f;
        if (snapped != sliderQuality) onClick_Quality(snapped);
    }
    gui->color = glm::vec4(1.0f);
    gui->navigable = true;

    // Sound, music and the left-handed layout, each on or off; the ghost; free ride's recorder.
    const R opts{c.x + 24, c.y + 190, c.width - 48, 76};
    ScreenPainter::Frame(*gui, opts, "DialogInset", 10);
    // Each icon says under it what it switches: the hand's icon alone did not tell which side steers.
    const float ox = opts.x + 30;
    auto caption = [&](float x, const char* text) { ScreenPainter::Label(*gui, {x - 40, opts.y + 52, 130, 22}, text, "DialogSmall"); };
    if (ScreenPainter::IconButton(*gui, {ox, opts.y + 3, 50, 50}, optSound ? "IconSound" : "IconSoundOff"))
        onClickOptionSound(!optSound);
    caption(ox, "声音");
    if (ScreenPainter::IconButton(*gui, {ox + 100, opts.y + 3, 50, 50}, optMusic ? "IconMusic" : "IconMusicOff"))
        onClickOptionMusic(!optMusic);
    caption(ox + 100, "音乐");
    if (ScreenPainter::IconButton(*gui, {ox + 200, opts.y + 3, 50, 50}, optLefthand ? "IconLeftHand" : "IconLeftHandOff"))
        onClickOptionLefthand(!optLefthand);
    caption(ox + 200, optLefthand ? "转向在左" : "转向在右");
    // The ghost races on missions only; free ride has the recorder there, and the replay of what it kept.
    if (Config.MissionStep != ConfigState::mstepNone) {
        if (ScreenPainter::Button(*gui, {ox + 272, opts.y + 12, 130, 52}, PlayerOptions::ghost ? kTextGhostOn : kTextGhostOff,
                                  PlayerOptions::ghost ? "ButtonGreen" : "ButtonGray"))
            onClickGhost();
    } else if (const RunRecorder* rec = scene().findObjectOfType<RunRecorder>()) {
        const bool on = rec->recordingFreeRide();
        // Ends the pass after a press, since onClickRecord may already have resumed the drive and
        // the rest would be drawn for a pause that is over.
        if (ScreenPainter::Button(*gui, {ox + 272, opts.y + 12, 130, 52}, on ? kTextRecordStop : kTextRecord, on ? "ButtonRed" : "ButtonBlue")) {
            onClickRecord();
            return;
        }
        if (!on && rec->lastRun() && ScreenPainter::Button(*gui, {ox + 412, opts.y + 12, 140, 52}, ReplayScreen::kTitle, "ButtonBlue")) {
            onClickReplay();
            return;
        }
    }

    // The ways out: resume, start again (or abort the mission), retry, garage, home.
    const float y = c.y + c.height - 92;
    if (ScreenPainter::Button(*gui, {c.x + 24, y, 190, 60}, {}, "ButtonGreen")) {
        onClick_Resume();
        return;
    }
    gui->box({c.x + 24 + 65, y + 0, 60, 60}, {}, "IconPlay");
    if (ScreenPainter::Button(*gui, {c.x + 230, y + 4, 170, 52}, textRespawn, "ButtonBlue")) {
        onClick_Retry();
        return;
    }
    // The icons are laid from the right edge inwards, 68 apart: in a card 640 wide the first is at
    // 558 and the next at 490, just clear of the options button, which ends at 486. In a mission
    // the garage icon is left out and the retry icon takes its place.
    float x = c.x + c.width - 24 - 58;
    if (ScreenPainter::IconButton(*gui, {x, y + 1, 58, 58}, "IconHome")) {
        onClick_Home();
        return;
    }
    x -= 68;
    if (Config.MissionStep == ConfigState::mstepNone) {
        if (ScreenPainter::IconButton(*gui, {x, y + 1, 58, 58}, "IconGarage")) {
            onClick_Garage();
            return;
        }
        x -= 68;
    }
    if (btRetryingMission && ScreenPainter::IconButton(*gui, {x, y + 1, 58, 58}, "IconRetry")) {
        onClick_RetryingMission();
        return;
    }
    if (ScreenPainter::Button(*gui, {c.x + 408, y + 4, 78, 52}, "选项", "ButtonGray")) onClick_Options();

    // The keys in use, under the card, so nobody has to guess them.
    const bool pad = engine().input().gamepadConnected();
    ScreenPainter::Label(*gui, {c.x - 60, c.y + c.height + 8, c.width + 120, 24}, KeysLine(pad), "DialogSmall");
    // Drawn after the panel so that an open options page comes on top of it; a press that returned
    // early above skips it for that pass.
    options.Draw(*gui, engine(), 0);
}
