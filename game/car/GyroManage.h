// The police lights on the player car: one or two beacons and the siren, switched together by the
// lights button and forced off whenever the car is reset. Keeps the lights button's picture in
// step through the controls layer on "GuiControl" when there is one.
#pragma once

#include "engine/scene/Component.h"

class Gyrophare;
class Siren;
class CarHud;

class GyroManage : public engine::Component {
public:
    engine::Handle<Gyrophare> gyro1;
    engine::Handle<Gyrophare> gyro2;   // optional
    engine::Handle<Siren> audioSiren;  // optional
    bool isActive = false;             // the lights' state; the scene value is the state at start

    // Toggles lights and siren; returns the new state. The caller refreshes the button picture.
    bool SetGyro();
    // Lights and siren on or off, and the button picture to match.
    void SetForceGyro(bool onoff);

    void onCreate() override;
    void onStart() override;

private:
    void apply(bool on);
    void findGui();
    engine::Handle<CarHud> m_myGui;
};
