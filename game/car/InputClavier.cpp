#include "game/car/InputClavier.h"

#include "game/car/PlayerMove.h"
#include "game/car/CarHud.h"
#include "game/core/InputBindings.h"
#include "game/core/PlayerOptions.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

using engine::PadAxis;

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

float InputClavier::MouseSteer(engine::Engine& eng) const {
    const float w = static_cast<float>(std::max(1, eng.screen().width));
    const float x = eng.input().mousePosition().x;
    return std::clamp((x - w * 0.5f) / (w * MOUSE_STEER_SPAN), -1.0f, 1.0f);
}

void InputClavier::UpdateMe(PlayerMove& playerMove) {
    const engine::Input& in = engine().input();

    // Keys ramp through the input's axes (the bound keys); the left stick's y and the bound pad
    // controls (triggers by default) win when they say more.
    float forward = in.axis("Vertical");
    const float pads = InputBindings::PadValue(in, InputAction::Throttle) - InputBindings::PadValue(in, InputAction::Brake);
    if (std::fabs(pads) > 0.1f && std::fabs(pads) > std::fabs(forward)) forward = pads;
    playerMove.Forward(forward);

    float steer = in.keyAxis("Horizontal");
    const float stick = std::clamp(in.deadZoned(in.padAxis(PadAxis::LeftX)) * PlayerOptions::stickSensitivity, -1.0f, 1.0f);
    if (std::fabs(stick) > std::fabs(steer)) steer = stick;
    const float padSteer = InputBindings::PadValue(in, InputAction::SteerRight) - InputBindings::PadValue(in, InputAction::SteerLeft);
    if (std::fabs(padSteer) > std::fabs(steer)) steer = padSteer;
    if (PlayerOptions::mouseSteer && steer == 0.0f) steer = MouseSteer(engine());
    playerMove.Turn(steer);
    playerMove.Handbrake(InputBindings::Held(in, InputAction::Handbrake));

    if (InputBindings::Pressed(in, InputAction::Map)) {
        // The map key opens the whole map and closes it again; a click closes it too.
        goingMap = !goingMap;
        playerMove.ShowMap(goingMap);
    }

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
        playerMove.ResetView(PlayerOptions::camSpringBack);
    }
    if (leftClick) {
        if (previousY != 0.0f) {
            playerMove.RotateView(-(m.y - previousY) * TOUCH_SCALE_FACTOR, (m.x - previousX) * TOUCH_SCALE_FACTOR);
        }
        previousX = m.x;
        previousY = m.y;
    }

    // The right stick and the view keys swing the view like a held drag; letting go lets it
    // spring back (when the player wants it to).
    float rx = in.padAxis(PadAxis::RightX), ry = in.padAxis(PadAxis::RightY);
    if (std::fabs(rx) <= 0.2f && std::fabs(ry) <= 0.2f) rx = ry = 0.0f;
    if (InputBindings::Held(in, InputAction::ViewRight)) rx = 1.0f;
    if (InputBindings::Held(in, InputAction::ViewLeft)) rx = -1.0f;
    const bool swing = rx != 0.0f || ry != 0.0f;
    if (swing) {
        if (!m_padView) playerMove.ResetView(false);
        const float k = PAD_VIEW_SPEED * engine().time().unscaledDeltaTime();
        playerMove.RotateView(-ry * k, rx * k);
    } else if (m_padView && !leftClick) {
        playerMove.ResetView(PlayerOptions::camSpringBack);
    }
    m_padView = swing;

    if (InputBindings::Pressed(in, InputAction::Lights)) playerMove.Breaks();
}
