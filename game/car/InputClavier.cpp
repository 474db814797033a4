#include "game/car/InputClavier.h"

#include "game/car/PlayerMove.h"
#include "game/car/CarHud.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <cmath>

using engine::Key;
using engine::PadAxis;
using engine::PadButton;

void InputClavier::StartMe() {
    // The zones the controls layer placed; without one, a drag anywhere swings the view.
    if (engine::Object* gui = scene().findIncludingInactive(CarHud::kObjectName)) {
        if (auto* hud = gui->getComponent<CarHud>()) {
            padCenterPad = hud->ControlsLayout().CenterPad;
            buttonMap = hud->ControlsLayout().MapButton;
        }
    }
    if (padCenterPad.width <= 0.0f) {
        const auto& s = engine().screen();
        padCenterPad = {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
    }
}

void InputClavier::UpdateMe(PlayerMove& playerMove) {
    const engine::Input& in = engine().input();

    float forward = in.axis("Vertical");
    const float triggers = in.padAxis(PadAxis::TriggerRight) - in.padAxis(PadAxis::TriggerLeft);
    if (std::fabs(triggers) > 0.1f && std::fabs(triggers) > std::fabs(forward)) forward = triggers;
    playerMove.Forward(forward);
    playerMove.Turn(in.axis("Horizontal"));
    playerMove.Handbrake(in.key(Key::Space) || in.padButton(PadButton::A));

    const glm::vec2 m = in.mousePosition();
    if (in.mouseButtonDown(0)) {
        if (goingMap) {
            playerMove.ShowMap(false);
            goingMap = false;
        } else if (buttonMap.contains(m.x, m.y)) {
            playerMove.ShowMap(true);
            goingMap = true;
        } else if (padCenterPad.contains(m.x, m.y)) {
            previousX = demiTourOldX = m.x;
            previousY = demiTourOldY = m.y;
            leftClick = true;
            playerMove.ResetView(false);
        }
    } else if (in.mouseButtonUp(0) && leftClick) {
        leftClick = false;
        playerMove.ResetView(true);
    }
    if (leftClick) {
        if (previousY != 0.0f) {
            playerMove.RotateView(-(m.y - previousY) * TOUCH_SCALE_FACTOR, (m.x - previousX) * TOUCH_SCALE_FACTOR);
        }
        previousX = m.x;
        previousY = m.y;
    }

    // The right stick swings the view like a held drag; letting go lets it spring back.
    const float rx = in.padAxis(PadAxis::RightX), ry = in.padAxis(PadAxis::RightY);
    const bool stick = std::fabs(rx) > 0.2f || std::fabs(ry) > 0.2f;
    if (stick) {
        if (!m_padView) playerMove.ResetView(false);
        const float k = PAD_VIEW_SPEED * engine().time().unscaledDeltaTime();
        playerMove.RotateView(-ry * k, rx * k);
    } else if (m_padView && !leftClick) {
        playerMove.ResetView(true);
    }
    m_padView = stick;

    if (in.keyDown(Key::L) || in.padButtonDown(PadButton::Y)) playerMove.Breaks();
}
