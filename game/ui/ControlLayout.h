// Where every on-screen control goes: the pads, the lights and map buttons, the look-around zone
// (touch pixels, origin bottom-left) and the pause and garage buttons (GUI pixels, origin top-left),
// from the screen's size, class and density and the left-hand option. Pure; ManageGUI owns one.
#pragma once

#include "game/ui/ScreenRect.h"

#include <string_view>
#include <vector>

class ControlLayout {
public:
    // The scene's settings that shape the layout; FromConfig reads them from Config.
    struct Input {
        float screenWidth = 800.0f;   // px, the long side in landscape
        float screenHeight = 480.0f;  // px
        float WidthRatio = 1.0f;
        float screenDPI = 1.0f;
        bool Tablette = false;
        bool MiniTablette = false;
        bool Mini = false;
        bool leftHand = false;
        int PadMode = 1;               // 0 tilt, 1 slider pad, 2 wheel: which steering control shows
        float rehausseControl = 0.0f;  // px that lift every bottom control (scene data)

        static Input FromConfig(float screenWidth, float screenHeight, float rehausseControl);
    };

    // Side unit of the pads, side of a single button, margin; k is the last scale factor used.
    struct Sizes {
        float size_Pad = 208.0f;
        float size_OneBTX = 80.0f;
        float pad_32 = 32.0f;
        float k = 1.0f;
    };

    // One control as drawn (GUI pixels) and as touched (screen pixels): the same pixels.
    struct Placed {
        std::string_view name;
        ScreenRect touch;
        ScreenRect gui;
        bool shown = true;
    };

    static constexpr std::string_view kLeftPad = "LeftPad";
    static constexpr std::string_view kRightPad = "RightPad";
    static constexpr std::string_view kSteerPad = "SteerPad";
    static constexpr std::string_view kBreakButton = "BreakButton";
    static constexpr std::string_view kMapButton = "MapButton";
    static constexpr std::string_view kCenterPad = "CenterPad";
    static constexpr std::string_view kPause = "PauseBT";
    static constexpr std::string_view kGarage = "GarageBT";

    static Sizes ComputeSizes(const Input& in);
    static ControlLayout Compute(const Input& in);

    Input input;
    Sizes sizes;
    // The lift applied: the scene's, less whatever would push a control into the dashboard column
    // or the map.
    float rehausseControl = 0.0f;
    // Screen pixels, origin bottom-left.
    ScreenRect LeftPad;
    ScreenRect RightPad;
    ScreenRect SteerPad;
    ScreenRect BreakButton;
    ScreenRect MapButton;
    ScreenRect CenterPad;
    // GUI pixels, origin top-left.
    ScreenRect rectPause;
    ScreenRect rectCam;

    ScreenRect ToGui(const ScreenRect& screen) const { return screen.flippedY(input.screenHeight); }
    ScreenRect ToScreen(const ScreenRect& gui) const { return gui.flippedY(input.screenHeight); }
    // Every control and both buttons; `shown` follows PadMode for the two steering controls.
    std::vector<Placed> Controls() const;
};
