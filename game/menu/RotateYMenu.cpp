/*
 * Remembers one chosen model and turns it a step per update.
 */
#include "game/menu/RotateYMenu.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"

void RotateYMenu::SetCarActive(int i) {
    const engine::Handle<engine::Object>* cars[] = {&Car1, &Car2, &Car3};
    if (i < 0 || i > 2) return;
    m_chosen = *cars[i];
}

void RotateYMenu::onUpdate() {
    engine::Object* car = m_chosen.get();
    if (!car) return;
    // Scaled by frame time, so speed ignores frame rate: 30 degrees per second over 0.02 s gives
    // 0.6.
    const float deg = rotationSpeedInit * engine().time().deltaTime();
    car->transform().rotate({0.0f, deg, 0.0f});
}
