// The dialog switcher on "GuiManager": shows at most one of the six full-screen panels (briefing,
// pause, win, lost, low-frame-rate, mission list), hides the drift read-out "CanvasDrift" while one
// is up, asks the advertising stand-ins at each switch and runs the achievement celebration.
// Panels are objects switched on and off; the screens on "…Box" objects draw while theirs is on.
#pragma once

#include "game/drive/DialogSwitch.h"

#include "engine/base/Handle.h"

#include <array>
#include <string_view>

namespace engine {
class Object;
}
struct ScreenLinks;

class ManageDialog : public DialogSwitch {
public:
    using DialogSwitch::kObjectName;
    static constexpr std::string_view kCanvasDrift = "CanvasDrift";
    static constexpr std::string_view kCrashTrigger = "CrashTrigger";
    static constexpr std::string_view kAchievement = "Achievement";
    static constexpr float kAchievementDelayS = 3.0f;

    // Scene data, in declaration order; found by name when left empty.
    engine::Handle<engine::Object> Canvas;       // "Canvas" under this object; switched on, never off
    engine::Handle<engine::Object> CanvasDrift;  // the drift HUD's canvas, found by kCanvasDrift
    engine::Handle<engine::Object> PauseUI;
    engine::Handle<engine::Object> WinUI;
    engine::Handle<engine::Object> LostUI;
    engine::Handle<engine::Object> LoadingMission;
    engine::Handle<engine::Object> PauseLowFpsUI;
    engine::Handle<engine::Object> MissionsUI;
    bool activeAchievement = false;
    // The collider of the car's traffic-crash trigger (the object kCrashTrigger).
    engine::Handle<engine::Component> m_curTrigger;

    void showLoadingMission(bool yes) { show(kLoadingMission, yes); }
    void showPause(bool yes) { show(kPause, yes); }
    void showWin(bool yes);
    void showLost(bool yes) { show(kLost, yes); }
    void showMissions(bool yes) { show(kMissions, yes); }
    void showPauseLowFps(bool yes) { show(kPauseLowFps, yes); }

    // The drift HUD's canvas, looked up again by name while it is not found yet (the car's layer
    // may build it after this object); null when the scene has none.
    engine::Object* GetCanvasDrift();

    // Which panel is up, or kPanelCount for none.
    int shownPanel() const;
    bool isShown(Panel p) const;
    engine::Object* panel(Panel p) const;

    // Clears the traffic-crash loss and re-arms the car's crash trigger.
    void setEnable();
    void showAchievement();
    void ShowAchievmentNow();
    void hideAchievment() { activeAchievement = false; }

    // Fills the dialog part of `links` (the five show operations) where it is still empty.
    void FillLinks(ScreenLinks& links) override;
    // The dialog switcher of the scene's "GuiManager", or null.
    static ManageDialog* Of(engine::Scene& scene);

    void onCreate() override;
    void onEnable() override;
    void onStart() override;

private:
    void findTrigger();
    void show(Panel p, bool yes);
    void advertise(Panel p, bool yes);
    void resolve();
    engine::Handle<engine::Object>& slot(Panel p);
    const engine::Handle<engine::Object>& slot(Panel p) const;
};
