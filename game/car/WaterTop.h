// A body of water (trigger volume): the car's side colliders "SlipWaterL"/"SlipWaterR" in it
// throw up that side's spray (Ombre), its "TopWater" collider under the surface ends the ride
// (CarPhysics.FailedWater). Entries are ignored while its WaterExcept child holds the car.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

class WaterExcept;

class WaterTop : public engine::Component {
public:
    static constexpr const char* kTop = "TopWater";
    static constexpr const char* kSlipLeft = "SlipWaterL";
    static constexpr const char* kSlipRight = "SlipWaterR";

    int nbColL = 0;
    int nbColR = 0;
    engine::Handle<WaterExcept> myTunnel;

    void onCreate() override;
    void onTriggerEnter(engine::Object& other) override;
    void onTriggerExit(engine::Object& other) override;

private:
    bool ignores(const engine::Object& other) const;
    void spray(bool right, bool on);
};
