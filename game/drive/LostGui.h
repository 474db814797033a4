// The lost screen (on "LostBox"): a second after the manager's call it shows why the run was lost
// (Config.failedExplication, or the traffic accident) and offers a retry, the abort of a mission
// and the way home to "menu". Hiding before that second has passed cancels the panel.
#pragma once

#include "game/drive/ScreenLinks.h"

#include "engine/scene/Component.h"

#include <string>

class LostGui : public engine::Component {
public:
    std::string audioLost = "lose";
    ScreenLinks links;
    // The replay of this run is on screen: the panel waits under it, undrawn.
    bool hiddenForReplay = false;
    static constexpr const char* kTextReplay = "回放";

    // What the panel shows.
    bool panelShown = false;
    std::string myRetry;                // text of the retry button
    bool myBTAbortMission = false;      // the abort button is shown
    std::string textFailedExplication;  // kept from the last loss when the new one gives no reason
    bool dontShowInt = false;

    static constexpr float kPanelDelayS = 1.0f;
    static constexpr const char* kTrafficAccident = "发生了严重的交通事故";

    void showLost(bool yes);
    void ShowLostDialog();

    // Buttons.
    void OnClickRetryMission();
    void onClickLostEndAbort() { ScreenLinks::call(links.onClickLostEndAbort); }
    void onClick_Home();

    // Draws the panel (in the virtual GUI space, with the skin) while it is up.
    void onGui() override;
};
