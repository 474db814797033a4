// The driving screen's controls layer on "GuiControl": places every touch control and the pause
// and garage buttons (ControlLayout), says when each button is up, swaps the lights button's
// picture and saves progress when the scene is left or backgrounded. Config.AllControl is its object.
#pragma once

#include "game/car/CarHud.h"
#include "game/ui/ControlLayout.h"

#include "engine/base/Handle.h"

#include <glm/vec4.hpp>

#include <functional>
#include <string_view>

class InputClavier;
class UIActive;

namespace engine::ui {
class Gui;
}

class ManageGUI : public CarHud {
public:
    using CarHud::kObjectName;
    static constexpr std::string_view kBreak0 = "img/break0";
    static constexpr std::string_view kBreak1 = "img/break1";
    static constexpr std::string_view kGarageScene = "Garage";
    // Pads, wheel and lights button are drawn half-grey and see-through over the street.
    static constexpr glm::vec4 kPadTint{0.5f, 0.5f, 0.5f, 100.0f / 255.0f};

    // Scene data: px that lift every bottom control above the screen's bottom edge.
    float rehausseControl = 0.0f;

    // The sizes, replaced when the component is created.
    float size_Pad = 208.0f;
    float size_OneBTX = 80.0f;
    float pad_32 = 32.0f;
    ControlLayout layout;
    // Picture of the lights button now.
    std::string_view breakTexture = kBreak1;

    // Hookups until the controls and the pause dialog are in the scene: hands the placed rectangles
    // to the pads and buttons (each then takes its touch zone in its StartMe), and
    // PauseGui.askForPause on "PauseBox".
    std::function<void(const ControlLayout&)> applyLayout;
    std::function<void()> askForPause;

    // Places every control from the screen, Config's screen class and Config.leftHand.
    void SetControlRect();
    // The left-hand option changed.
    void UpdateLeftMode() { SetControlRect(); }
    // Shows the wheel or the slider pad (or neither, for tilt) and places the controls again.
    void SetSteeringControls(bool steerWheel, bool rightPad);
    // The lights button shows break0 when onoff, else break1.
    void RefreshBreakTexture(bool onoff) override;
    void ShowWholeMap(bool show) override;
    void RequestPause() override;
    const ControlLayout& ControlsLayout() const override { return layout; }
    void RefreshSecondBTTexture(bool) {}

    // The pause button is up in steps 0, 1, 3 and 5; the garage button besides only in free ride
    // and not behind the pause dialog.
    static bool PauseButtonShown();
    static bool GarageButtonShown();
    void onClickPause();
    // Saves the progress and leaves for the garage. False when the button is not up.
    bool onClickGarage();

    // The progress saver of the dialog canvas (found once), or none.
    UIActive* uiActive();
    void SaveProgress();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;
    void onGui() override;

private:
    engine::Handle<UIActive> m_uiActive;
    void DrawKeysHint(engine::ui::Gui& gui);
    static constexpr double kKeysHintS = 6.0;
    void DrawMouseSteerMark(engine::ui::Gui& gui);
    engine::Handle<InputClavier> m_clavier;
    double m_hintUntil = -1.0;  // -1: not decided yet this scene
    float m_fps = 0.0f;
};
