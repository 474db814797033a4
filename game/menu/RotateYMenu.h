// A turntable for the menu's car models: the chosen one of Car1..Car3 turns about its own
// vertical axis at rotationSpeedInit degrees per second. Nothing turns until a model is chosen.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Object;
}

class RotateYMenu : public engine::Component {
public:
    float rotationSpeedInit = 30.0f;  // degrees per second
    engine::Handle<engine::Object> Car1, Car2, Car3;

    // 0, 1 or 2; other values change nothing.
    void SetCarActive(int i);
    engine::Object* chosen() const { return m_chosen.get(); }

    void onUpdate() override;

private:
    engine::Handle<engine::Object> m_chosen;
};
