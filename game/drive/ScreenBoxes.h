// The scene objects that carry the mission screens, by name.
#pragma once

struct ScreenBoxes {
    static constexpr const char* kLoadingMissionBox = "LoadingMissionBox";
    static constexpr const char* kWinBox = "WinBox";
    static constexpr const char* kLostBox = "LostBox";
    static constexpr const char* kPauseBox = "PauseBox";
    static constexpr const char* kMissionsBox = "MissionsBox";
};
