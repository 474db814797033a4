// A garage shop panel (tyres or smoke colours): a list of items, each free, bought or locked
// behind a price. Tapping an available item selects and stores it; tapping a locked one previews
// it on the garage car and offers the unlock button, which buys it with coins in one save.
// TireMenu and SmokeMenu say what is owned, stored and shown; the garage draws the panel.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

class GarageHost;

class GarageShopMenu : public engine::Component {
public:
    struct Item {
        int ID = 0;
        int CoinNeeded = 0;          // 0: free
        glm::vec4 SmokeColor{1.0f};  // smoke colours only
        std::string name;            // as the panel shows it
        bool priceShown = false;     // the price tag, only on a locked item
        std::string txtPrice;
    };

    engine::Handle<GarageHost> myGarage;
    std::vector<Item> items;
    bool UnlockBT = false;  // shown
    bool BuyBT = false;
    int selected = 0;  // the last tapped item

    void onEnable() override { RefreshUI(); }
    void RefreshUI();
    bool isAvailable(int i) const;
    void OnClickItem(int i);
    void OnClickUnlockBT();
    void Save();

protected:
    virtual int ownedKeyValue(const Item& item) const = 0;
    virtual void markOwned(const Item& item) = 0;
    virtual void storeSelection(const Item& item) = 0;  // into Config and the store, not saved
    virtual void showStored() = 0;                      // the stored choice on the garage car
    virtual void preview(const Item& item) = 0;
    virtual std::string_view unlockedToast() const = 0;

    GarageHost* garage() const;
    void toast(std::string_view msg);
};
