// What the mission screens know of the dialog switcher on "GuiManager" (ManageDialog): the six
// full-screen panels it shows one at a time, their objects' names, and the show operations it
// lends to screens whose links were left empty.
#pragma once

#include "engine/scene/Component.h"

#include <array>
#include <string_view>

struct ScreenLinks;

class DialogSwitch : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "GuiManager";

    enum Panel { kLoadingMission,
                 kPause,
                 kWin,
                 kLost,
                 kPauseLowFps,
                 kMissions,
                 kPanelCount };
    // The panel objects' names, in Panel order (scene data builds them under the dialog canvas).
    static constexpr std::array<std::string_view, kPanelCount> kPanelNames = {
        "LoadingMission", "PauseUI", "WinUI", "LostUI", "PauseLowFpsUI", "MissionsUI"};

    // Fills the show operations `links` lacks with the switcher's own.
    virtual void FillLinks(ScreenLinks& links) = 0;
};
