// What the garage's menus (tyres, smoke, paint) ask of the garage that shows them (CamGarage on
// the garage camera): its click, the coin counter, the shown car and its tyre and smoke previews,
// and the switch between views.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

class CarInfo;

class GarageHost : public engine::Component {
public:
    enum View { kViewCar = 0,
                kViewTire = 1,
                kViewSmoke = 2,
                kViewBuy = 3,
                kViewPaint = 4 };
    int StepView = kViewCar;

    virtual void click() = 0;
    virtual void RefreshCoinUI() = 0;
    virtual void ChangeTire(int tire) = 0;
    virtual void ChangeSmokeColor(const glm::vec4& smokecolor) = 0;
    virtual void SelectCustumView(int step) = 0;
    virtual void clickBack() = 0;
    virtual CarInfo* shownCarInfo() const = 0;
};
