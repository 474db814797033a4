/*
 * Shows the lost-run panel after a delay and handles the ways out of it. showLost(true) plays the
 * sound and schedules ShowLostDialog, which fills the texts and raises the panel; showLost(false)
 * cancels that timer, hides the panel and may show an advertisement. onGui draws the panel and
 * turns presses into retry, abort, replay or home.
 */
#include "game/drive/LostGui.h"

#include "game/core/Config.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/ScreenServices.h"
#include "game/drive/DialogSwitch.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>

void LostGui::showLost(bool yes) {
    if (yes) {
        ScreenLinks::call(links.playSound, audioLost);
        // Replaces a pending timer, so two calls in a row open the panel once.
        cancelInvoke("ShowLostDialog");
        invoke("ShowLostDialog", kPanelDelayS, [this] { ShowLostDialog(); });
        return;
    }
    // A close during the delay must stop the timer, or the panel would come up afterwards.
    cancelInvoke("ShowLostDialog");
    panelShown = false;
    ScreenLinks::call(links.showLost, false);
    ScreenServices::CrossPromotion(scene(), false);
    // A retry skips the advertisement once; the flag is cleared for the next close.
    if (!dontShowInt) ScreenServices::Interstitial(scene(), "lost");
    dontShowInt = false;
}

void LostGui::ShowLostDialog() {
    ScreenLinks::call(links.showLost, true);
    panelShown = true;
    // Aborting is offered in a mission; free ride has only the retry and home buttons.
    if (Config.MissionStep != 0) {
        myBTAbortMission = true;
        myRetry = "重试任务";
        const int id = Config.currentMISSION ? Config.currentMISSION->Id : 0;
        ScreenServices::AnalyticsEvent(scene(), "Mission Failed", fmt::format("Level {}", id));
    } else {
        myBTAbortMission = false;
        myRetry = "重来";
        ScreenServices::AnalyticsEvent(scene(), "Mission Failed", "FreeFlight");
    }
    // A traffic accident overrides the given reason; with neither, the text from before stays.
    if (!Config.failedExplication.empty()) textFailedExplication = Config.failedExplication;
    if (Config.isTriggerCar) textFailedExplication = kTrafficAccident;
    Config.failedExplication.clear();
    ScreenServices::CrossPromotion(scene(), true);
}

void LostGui::OnClickRetryMission() {
    // Set before the call, since closing the panel from it reads the flag.
    dontShowInt = true;
    ScreenLinks::call(links.onClickLostEndRetry);
}

void LostGui::onClick_Home() {
    ScreenServices::Interstitial(scene(), "home");
    engine().scenes().load("menu");
}

void LostGui::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || hiddenForReplay || !ScreenPainter::PanelUp(*this, DialogSwitch::kPanelNames[DialogSwitch::kLost], panelShown)) return;
    using R = engine::ui::Rect;
    ScreenPainter::Begin(*gui);
    ScreenPainter::Backdrop(*gui);
    const R c = ScreenPainter::Card(*gui, 560, 300);
    // A broken star on a red bar: the run is lost.
    const R bar{c.x + 14, c.y - 18, c.width - 28, 44};
    ScreenPainter::Frame(*gui, bar, "DialogHeaderRed", 14);
    ScreenPainter::Stars(*gui, {bar.x + (bar.width - 120) * 0.5f, bar.y + 4, 120, 36}, 0);

    const R reason{c.x + 30, c.y + 50, c.width - 60, 120};
    ScreenPainter::Frame(*gui, reason, "DialogInset", 10);
    ScreenPainter::RichLabel(*gui, ScreenPainter::Inset(reason, 14, 8), textFailedExplication, "DialogReason");

    // Between the reason and the ways out: watch the run again.
    if (links.onClickReplay && myBTAbortMission && ScreenPainter::Button(*gui, {c.x + c.width - 30 - 120, reason.y + reason.height + 4, 120, 34}, kTextReplay, "ButtonBlue")) {
        ScreenLinks::call(links.onClickReplay);
        return;
    }
    const float y = c.y + c.height - 90;
    // On a 560-wide card two 190-wide buttons and their gap end at 426 from its left edge, clear
    // of the home button at 472.
    const float w = myBTAbortMission ? 190.0f : 240.0f;
    float x = c.x + 30;
    if (ScreenPainter::Button(*gui, {x, y, w, 56}, myRetry, "ButtonGreen")) {
        OnClickRetryMission();
        // The press may have closed the panel, so nothing more is drawn in this pass.
        return;
    }
    x += w + 16;
    if (myBTAbortMission) {
        if (ScreenPainter::Button(*gui, {x, y, w, 56}, "终止任务", "ButtonRed")) {
            onClickLostEndAbort();
            return;
        }
    }
    if (ScreenPainter::IconButton(*gui, {c.x + c.width - 30 - 58, y - 1, 58, 58}, "IconHome")) onClick_Home();
}
