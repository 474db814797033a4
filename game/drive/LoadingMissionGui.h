// The mission briefing (type 0), which doubles as the refuel break of free ride (type 1), on
// "LoadingMissionBox": fills its texts from the current mission or the driving records, then
// animates a loading indicator and swaps it for the start button after 3.8 s (at once without
// advertisements). The mission manager opens and closes it; its start buttons go back to it.
#pragma once

#include "game/drive/ScreenLinks.h"

#include "engine/scene/Component.h"

#include <string>

class LoadingMissionGui : public engine::Component {
public:
    ScreenLinks links;

    // What the panel shows. Briefing:
    bool panelShown = false;
    bool UILoadingMission = false;
    std::string NbMission, NameMission, Label1, Label2, Label3, Objective, DriftPointGoal, DriftCoinsPrize;
    int starsShown = 0;  // Star1..Star3 on: 0..3
    bool BtGo = false;
    bool BtLoading = false;
    std::string Loading;
    // Refuel break:
    bool UIRefuel = false;
    std::string KMtext, Speedtext, Startext;
    float foregroundProgress = 0.0f;  // 0..1
    bool BtGoFUEL = false;
    bool BtLoadingFUEL = false;
    std::string LoadingFUEL;

    float countLoading = 0.0f;
    float countLoading2 = 0.0f;
    int StepLoading = 0;
    int typeLoading = 0;
    bool counting = false;  // the indicator runs; off once the start button is up

    static constexpr int kBriefing = 0;
    static constexpr int kRefuel = 1;
    static constexpr float kLoadingS = 3.8f;
    static constexpr float kIndicatorStepS = 0.2f;

    void showLoadingMission(bool yes, int type);

    // Buttons.
    void onClickLaunchMission() { ScreenLinks::call(links.onClickLaunchMission); }
    void onClickLoadingRefuelEnd() { ScreenLinks::call(links.onClickLoadingRefuelEnd); }

    void onUpdate() override;
    // Draws the panel (in the virtual GUI space, with the skin) while it is up.
    void onGui() override;

private:
    void fillBriefing();
    void fillRefuel();
};
