// The smoke panel of the garage (on CanvasSMOKE): tyre-smoke colours, owned under
// "iap-smokecolor" + ID; the choice is Config.COLORSMOKE, stored as its red, green and blue.
#pragma once

#include "game/garage/GarageShopMenu.h"

class SmokeMenu : public GarageShopMenu {
protected:
    int ownedKeyValue(const Item& item) const override;
    void markOwned(const Item& item) override;
    void storeSelection(const Item& item) override;
    void showStored() override;
    void preview(const Item& item) override;
    std::string_view unlockedToast() const override { return "烟色解锁 !"; }
};
