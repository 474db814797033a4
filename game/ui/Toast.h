// A short text notice near the bottom of the screen, shown for four seconds of game time
// (so it stays up while the game is paused). A new message replaces the one that is up and
// restarts the four seconds: the latest notice is the one that matters. Any scene reaches it
// through Config.myToast.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>

#include <string>
#include <string_view>

class Toast : public engine::Component {
public:
    static constexpr float kShowS = 4.0f;
    static constexpr const char* kSaveFailed = "保存失败";  // shown when the settings store cannot save
    // Shown once when the saved game was damaged and its last good copy was put back.
    static constexpr const char* kStoreRestored = "存档损坏，已从备份恢复";

    float count = 0.0f;     // seconds left on screen
    std::string toastText;  // what is shown

    // Where a notice of this text width (virtual units) is drawn: centred above the bottom rows
    // every screen keeps there (the garage's page dots and buttons), and narrower than the room
    // between the garage's side arrows.
    static engine::ui::Rect Box(glm::vec2 virtualSize, float textWidth);

    void showToast(std::string_view msg);
    bool shown() const;

    void onCreate() override;
    void onUpdate() override;
    void onGui() override;
};
