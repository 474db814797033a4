/*
 * Measures the frame rate during free ride and offers a lower picture quality when it stays low.
 * onUpdate counts frames into windows of at least one second; enough slow windows in a row open
 * the dialog, which freezes the game by changing Config.Step, hiding the controls and setting the
 * time scale to zero. Both answers end in HideCheckFpsDialog, which puts back the step and
 * controls saved on opening, so the two must run as a pair.
 */
#include "game/drive/Fps.h"

#include "game/car/MyPlayerManager.h"
#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/ManageDialog.h"
#include "game/world/ManageQuality.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

void Fps::onStart() {
    if (auto* q = object().getComponent<ManageQuality>()) myQuality = q->handle<ManageQuality>();
    countLowFps = 0;
    nbFPS = 0;
    lastTime = static_cast<float>(engine().time().unscaledTime());
}

bool Fps::measuring() const {
    // Quality -1 is also what onClick_FpsIncreasePerf sets, so nothing is measured after a yes.
    if (m_asked || !Config.checkLowFps || Config.Quality == -1) return false;
    if (engine().headless() && !checkInHeadless) return false;
    // Driving in free ride: the list, a run, a dialog or the pause say nothing of the city's rate.
    return Config.Step == ConfigState::stepInGame && Config.MissionStep == ConfigState::mstepNone;
}

void Fps::onUpdate() {
    const float now = static_cast<float>(engine().time().unscaledTime());
    if (!measuring()) {
        // Only an unbroken stretch of driving counts.
        lastTime = now;
        nbFPS = 0;
        countLowFps = 0;
        return;
    }
    ++nbFPS;
    // The window closes on the first frame at or past one second, so the rate divides by the real
    // length: 24 frames in 1.2 s give 20.
    const float elapsed = now - lastTime;
    if (elapsed < 1.0f) return;
    currentFPS = static_cast<float>(nbFPS) / elapsed;
    nbFPS = 0;
    lastTime = now;
    // A rate equal to the limit is not slow, and one good window sets the count back to 0.
    countLowFps = currentFPS < static_cast<float>(Config.constLowFps) ? countLowFps + 1 : 0;
    if (countLowFps < kLowSeconds) return;
    countLowFps = 0;
    m_asked = true;
    engine::SettingsStore& store = engine().store();
    // The run is counted before the dialog opens: a stored 0 becomes 1 and 1 < 2 keeps the check
    // on, a stored 1 becomes 2 and turns it off.
    const int runs = SettingsKeys::checklowfps.read(store) + 1;
    SettingsKeys::checklowfps.write(store, runs);
    store.save();
    Config.checkLowFps = runs < kRunsAsked;
    engine().emit("low_fps", engine::JsonLine().add("fps", currentFPS));
    ShowCheckFpsDialog();
}

void Fps::ShowCheckFpsDialog() {
    // A second call while open would save the dialog's own step as the one to go back to.
    if (Config.Step == ConfigState::stepPauseLowFps) return;
    m_stepBefore = Config.Step;
    engine::Object* controls = Config.AllControl.get();
    m_controlsBefore = controls ? controls->activeSelf() : Config.showGUI;
    if (ManageDialog* d = dialogs()) d->showPauseLowFps(true);
    Config.Step = ConfigState::stepPauseLowFps;
    if (controls) controls->setActive(false);
    Config.showGUI = false;
    // The Back key closes the dialog as "no".
    if (MyPlayerManager* p = Config.MyPlayer.get()) {
        // A handle, so the callback does nothing if this component is gone by then.
        engine::Handle<Fps> self = handle<Fps>();
        p->onClickFpsNo = [self] {
            if (Fps* f = self.get()) f->onClick_FpsNo();
        };
    }
    StartUp::PauseAllAudio(engine(), true);
    engine().time().setTimeScale(0.0f);
}

void Fps::HideCheckFpsDialog() {
    if (Config.Step != ConfigState::stepPauseLowFps) return;
    if (ManageDialog* d = dialogs()) d->showPauseLowFps(false);
    // Back to what was showing: the drive goes on where it was, not from a waiting car.
    Config.Step = m_stepBefore;
    if (engine::Object* c = Config.AllControl.get()) c->setActive(m_controlsBefore);
    Config.showGUI = m_controlsBefore;
    if (Config.muteAll) StartUp::PauseAllAudio(engine(), false);
    engine().time().setTimeScale(1.0f);
}

void Fps::onClick_FpsIncreasePerf() {
    // For this run only: the stored level is the player's choice.
    Config.Quality = -1;
    // Looks again in case the quality component was not there at onStart.
    if (!myQuality) {
        if (auto* q = object().getComponent<ManageQuality>()) myQuality = q->handle<ManageQuality>();
    }
    if (ManageQuality* q = myQuality.get()) q->SetQuality(0.0f);
    HideCheckFpsDialog();
}

void Fps::onClick_FpsNo() { HideCheckFpsDialog(); }

ManageDialog* Fps::dialogs() {
    // Kept: a scene-wide search by name in every GUI pass cost more than the dialog it finds.
    if (ManageDialog* d = m_dialogs.get()) return d;
    // A failed search is not kept, so it is repeated on the next call.
    engine::Object* o = scene().findIncludingInactive(ManageDialog::kObjectName);
    ManageDialog* d = o ? o->getComponent<ManageDialog>() : nullptr;
    if (d) m_dialogs = d->handle<ManageDialog>();
    return d;
}

bool Fps::shown() {
    ManageDialog* d = dialogs();
    return d && d->isShown(ManageDialog::kPauseLowFps);
}

void Fps::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || !shown()) return;
    using R = engine::ui::Rect;
    ScreenPainter::Begin(*gui);
    ScreenPainter::Backdrop(*gui);
    const R c = ScreenPainter::Card(*gui, 520, 260, kTitle);
    ScreenPainter::Label(*gui, {c.x + 30, c.y + 70, c.width - 60, 60}, kText, "DialogText");
    const float y = c.y + c.height - 84;
    if (ScreenPainter::Button(*gui, {c.x + 30, y, 210, 60}, kTextIncrease, "ButtonGreen")) {
        onClick_FpsIncreasePerf();
        // The dialog is closed now, so the second button is not drawn in this pass.
        return;
    }
    if (ScreenPainter::Button(*gui, {c.x + c.width - 240, y, 210, 60}, kTextNo, "ButtonGray")) onClick_FpsNo();
}
