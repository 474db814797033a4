// The dashboard column at the top left of the driving screen: speed plate in km/h, fuel gauge and
// the missions button, plus the odometer (Config.DistanceKM) and the tank it burns in free ride.
// Reads the car's speed and Config.Step/MissionStep each frame; the GUI pass draws from layout().
#pragma once

#include "game/ui/DashboardLayout.h"

#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace engine {
class SettingsStore;
}
class ManageGUI;

class ToolBoard : public engine::Component {
public:
    using Layout = DashboardLayout;

    // Odometer: dashboard kilometres per metre driven. Three times a true kilometre: the records
    // screen shows a city-sized drive as a proper trip.
    static constexpr float kKmPerMetre = 0.003f;
    // Tank burnt per metre in free ride: a full tank lasts about 6,667 m.
    static constexpr float kFuelPerMetre = 0.00015f;
    // The missions button blinks with a half-second period for 40 half-periods (20 s).
    static constexpr float kBlinkEnd = 40.0f;

    // Scene data: packaged picture names the GUI pass draws.
    std::string JaugeFuel = "img/jaugefuel";
    std::string JaugeFill = "img/jaugefill";
    std::string SpeedTxt = "img/speedtxt";
    std::string DistTxt = "img/disttxt";
    std::string missionNormal = "img/missionnormal";
    std::string missionActive = "img/missionactive";

    float FillFuelCL = 1.0f;     // fuel left, 0..1
    bool mActive = false;        // blink phase: the highlighted picture
    bool warnMission = true;     // the missions button still blinks
    bool warnMissionGUI = true;  // its picture still has to be settled by the GUI pass

    // Hookups until the car and the mission manager are in the scene: the car's signed forward
    // speed (CarPhysics.Speed, m/s), ManageMission.LoadingRefuel, ManageMission.onClickMissionsShow
    // and ManageMission.nbMissionFinished. Unset ones read as 0 / do nothing.
    std::function<float()> carSpeed;
    std::function<void()> loadingRefuel;
    std::function<void()> missionsShow;
    std::function<int()> missionsFinished;

    static Layout ComputeLayout(float widthRatio, const ScreenRect& rectPause);
    // Lays the column out again under the pause button (the controls layer calls it when the
    // window or the UI scale moves the button).
    void PlaceUnder(const ScreenRect& rectPause);

    // The tank from "fuel" (an empty one refilled and stored), and the two records: whichever of
    // the store and memory is larger, so an exit that missed its save never turns them back.
    void LoadFromStore(engine::SettingsStore& store);
    // One frame: blink clock, odometer, tank. True when the tank ran dry and was refilled.
    bool UpdateMe(float speed, float dt, engine::SettingsStore& store);
    // The board was hidden; the second time stops the blinking for good.
    void SwitchedOff();

    // Fuel fill width in GUI px for the current tank.
    float FuelFillWidth() const;
    ScreenRect FuelFillRect() const;
    // "123 千米/时" from m/s (times Config.SpeedAdjust, rounded half away from zero).
    static std::string SpeedText(float speed);
    // "任务 \n7/24".
    static std::string MissionsText(int nbMissionFinished);
    // Fuel gauge and missions button are on the board in free ride only.
    static bool ShowFuelAndMissions();
    // A click starts the mission list only while driving or waiting to drive: behind the pause,
    // lost or refuel screens the list would open under a dialog that keeps its own Step.
    static bool MissionsButtonLive();
    // The button's click; false (and nothing done) when it is not live.
    bool onClickMissions();

    const Layout& layout() const { return m_layout; }
    int countDisable() const { return m_countDisable; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onGui() override;

private:
    Layout m_layout;
    int m_countDisable = -1;
    float m_countM = 0.0f;
};
