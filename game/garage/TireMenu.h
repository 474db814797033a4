// The tyre panel of the garage (on CanvasTIRE): the wheel models, owned under "iap-tire" + ID;
// the choice is Config.TIRE, stored under "tire", and fits every car.
#pragma once

#include "game/garage/GarageShopMenu.h"

class TireMenu : public GarageShopMenu {
protected:
    int ownedKeyValue(const Item& item) const override;
    void markOwned(const Item& item) override;
    void storeSelection(const Item& item) override;
    void showStored() override;
    void preview(const Item& item) override;
    std::string_view unlockedToast() const override { return "轮胎解锁 !"; }
};
