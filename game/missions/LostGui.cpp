/*
 * Shows the panel for a lost mission or a failed free ride and handles its retry and home buttons.
 * showLost(true) plays the sound at once but opens the panel after a delay through
 * ShowLostDialog(); showLost(false) cancels or closes it. The reason shown comes from Config,
 * where the course leaves it.
 */
#include "game/missions/LostGui.h"

#include "game/core/Config.h"
#include "game/missions/ScreenServices.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

void LostGui::showLost(bool yes) {
    if (yes) {
        ScreenLinks::call(links.playSound, audioLost);
        // Cancelling first means a repeated call restarts the delay instead of opening the panel
        // twice.
        cancelInvoke("ShowLostDialog");
        invoke("ShowLostDialog", kPanelDelayS, [this] { ShowLostDialog(); });
        return;
    }
    // A panel still waiting for its delay must not open after the loss has been dismissed.
    cancelInvoke("ShowLostDialog");
    panelShown = false;
    ScreenLinks::call(links.showLost, false);
    ScreenServices::CrossPromotion(scene(), false);
    // dontShowInt holds for a single close: a retry skips the interstitial, and the next close
    // shows it again.
    if (!dontShowInt) ScreenServices::Interstitial(scene(), "lost");
    dontShowInt = false;
}

void LostGui::ShowLostDialog() {
    ScreenLinks::call(links.showLost, true);
    panelShown = true;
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
    // An empty reason leaves the previous text in place, and a traffic accident overrides any
    // other reason. The shared string is cleared afterwards so that it cannot reappear at the next
    // loss.
    if (!Config.failedExplication.empty()) textFailedExplication = Config.failedExplication;
    if (Config.isTriggerCar) textFailedExplication = kTrafficAccident;
    Config.failedExplication.clear();
    ScreenServices::CrossPromotion(scene(), true);
}

void LostGui::OnClickRetryMission() {
    // Set before the link runs, so a showLost(false) made from within that call already skips the
    // interstitial.
    dontShowInt = true;
    ScreenLinks::call(links.onClickLostEndRetry);
}

void LostGui::onClick_Home() {
    ScreenServices::Interstitial(scene(), "home");
    engine().scenes().load("menu");
}
