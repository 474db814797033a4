/*
 * Formats the speed read-out and works out where it goes. onStart sets the text size and the
 * rectangle once, from the screen size and Config.WidthRatio, taking the margin from CarHud when
 * the scene has one.
 */
#include "game/drive/ToolSpeed.h"

#include "game/core/Config.h"
#include "game/car/CarHud.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

ScreenRect ToolSpeed::LabelRect(float screenWidth, float screenHeight, int size, float pad_32) {
    const float t = static_cast<float>(size);
    // The box is ten text heights wide and centred. On 1280 x 720 with size 20 and pad 32 it is x
    // 540, y 692, 200 wide and 20 high.
    return {screenWidth / 2.0f - 5.0f * t, screenHeight - t - 0.25f * pad_32, 10.0f * t, t};
}

std::string ToolSpeed::Text(float speed) {
    const float shown = std::isfinite(speed) ? speed * Config.SpeedAdjust : 0.0f;
    // Rounded half away from zero to one decimal, and no "-0.0" for a car creeping backwards.
    const double tenths = std::round(static_cast<double>(shown) * 10.0);
    // A shown value of -0.04 rounds to negative zero, which compares equal to 0.0 and is replaced
    // by plain zero.
    return fmt::format("{:.1f}", tenths == 0.0 ? 0.0 : tenths / 10.0);
}

void ToolSpeed::onStart() {
    tailleTexte = static_cast<int>(std::lround(Config.WidthRatio * 20.0f));
    float pad = 32.0f * Config.WidthRatio;
    if (engine::Object* gui = scene().findIncludingInactive(CarHud::kObjectName)) {
        if (auto* hud = gui->getComponent<CarHud>()) pad = hud->ControlsLayout().sizes.pad_32;
    }
    const auto& screen = engine().screen();
    // The longer side is taken as the width, so the label is laid out for landscape even if the
    // screen reports portrait.
    rectLabel = LabelRect(static_cast<float>(std::max(screen.width, screen.height)),
                          static_cast<float>(std::min(screen.width, screen.height)), tailleTexte, pad);
}
