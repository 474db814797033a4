// The game's input response curves, scene data on "Main Camera". The car takes the steering-wheel
// and tilt curves; the others serve vehicles this game does not schedule. Each maps 0..1 to 0..1.
#pragma once

#include "engine/base/AnimationCurve.h"
#include "engine/scene/Component.h"

class ControlSettings : public engine::Component {
public:
    engine::AnimationCurve FORWARD_CURVE = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve TURN_CURVE = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve STRAFE_CURVE = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve THRUST_CURVE = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve GYRO_CURVE = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve TURN_CURVE_STICK = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve TURN_CURVE_WHEEL = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve TURN_CURVE_TILT = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
};
