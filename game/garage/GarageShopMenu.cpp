/*
 * Turns taps on a list of shop items into a stored choice or a purchase. OnClickItem records the
 * tapped index in selected, then either saves and shows an available item or previews a locked one
 * and raises the two unlock flags. OnClickUnlockBT acts on whatever selected still points at, so
 * it depends on an earlier tap. The subclass hooks decide what is owned, stored and shown.
 */
#include "game/garage/GarageShopMenu.h"

#include "game/core/Config.h"
#include "game/core/Wallet.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Utils.h"
#include "game/garage/GarageHost.h"
#include "game/ui/Toast.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioSource.h"

#include <fmt/format.h>

GarageHost* GarageShopMenu::garage() const { return myGarage.get(); }

void GarageShopMenu::toast(std::string_view msg) {
    if (Toast* t = Config.myToast.get())
        t->showToast(msg);
    else
        Utils::Log(engine(), fmt::format("garage shop: {}", msg));
}

// An index outside the list counts as locked, and a price of 0 is available without asking for the
// owned key.
bool GarageShopMenu::isAvailable(int i) const {
    if (i < 0 || i >= static_cast<int>(items.size())) return false;
    const Item& it = items[static_cast<size_t>(i)];
    return it.CoinNeeded == 0 || ownedKeyValue(it) != 0;
}

void GarageShopMenu::RefreshUI() {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        Item& it = items[static_cast<size_t>(i)];
        it.priceShown = !isAvailable(i);
        it.txtPrice = std::to_string(it.CoinNeeded);
    }
    UnlockBT = BuyBT = false;
}

void GarageShopMenu::OnClickItem(int i) {
    if (i < 0 || i >= static_cast<int>(items.size())) return;
    selected = i;
    if (GarageHost* g = garage()) {
        g->click();
    }
    if (isAvailable(i)) {
        Save();
        showStored();
        return;
    }
    UnlockBT = BuyBT = true;  // drawn beside the tapped item
    preview(items[static_cast<size_t>(i)]);
}

void GarageShopMenu::Save() {
    UnlockBT = BuyBT = false;
    if (selected < 0 || selected >= static_cast<int>(items.size())) return;
    // storeSelection only writes the choice; the save after it makes it last.
    storeSelection(items[static_cast<size_t>(selected)]);
    engine().store().save();
}

void GarageShopMenu::OnClickUnlockBT() {
    GarageHost* g = garage();
    if (g) {
        g->click();
    }
    if (selected < 0 || selected >= static_cast<int>(items.size())) return;
    const Item& it = items[static_cast<size_t>(selected)];
    if (isAvailable(selected)) {  // bought already: never paid twice
        Save();
        showStored();
        return;
    }
    // Coins, ownership and the choice in one save.
    const Wallet::Change paid = Wallet::Spend(engine().store(), it.CoinNeeded, [&](engine::SettingsStore&) {
        markOwned(it);
        UnlockBT = BuyBT = false;
        storeSelection(it);
    });
    if (!paid.applied) {
        toast("你没有足够的硬币");
        return;
    }
    if (g) g->RefreshCoinUI();
    // markOwned has changed what isAvailable answers, so the price tags must be worked out again.
    RefreshUI();
    showStored();
    toast(unlockedToast());
}
