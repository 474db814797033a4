/*
 * Passes one on/off state to beacons and siren through apply(), which skips handles that no longer
 * resolve. The controls layer is looked up at creation and again at start.
 */
#include "game/car/GyroManage.h"

#include "game/car/Gyrophare.h"
#include "game/car/Siren.h"
#include "game/car/CarHud.h"

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

void GyroManage::onCreate() { findGui(); }

void GyroManage::findGui() {
    if (m_myGui) return;
    if (engine::Object* gui = scene().findIncludingInactive(CarHud::kObjectName)) {
        if (auto* hud = gui->getComponent<CarHud>()) m_myGui = hud->handle<CarHud>();
    }
}

// The controls layer may come after the car in the scene.
void GyroManage::onStart() {
    findGui();
    // Pushes the scene's initial value through, so lights, siren and button picture begin in
    // agreement.
    SetForceGyro(isActive);
}

void GyroManage::apply(bool on) {
    if (Gyrophare* g = gyro1.get()) g->SetActive(on);
    if (Gyrophare* g = gyro2.get()) g->SetActive(on);
    if (Siren* s = audioSiren.get()) {
        if (on) {
            s->Play();
        } else {
            s->Stop();
        }
    }
    isActive = on;
}

void GyroManage::SetForceGyro(bool onoff) {
    if (CarHud* gui = m_myGui.get()) gui->RefreshBreakTexture(!onoff);
    apply(onoff);
}

bool GyroManage::SetGyro() {
    // Leaves the button picture alone, unlike SetForceGyro().
    apply(!isActive);
    return isActive;
}
