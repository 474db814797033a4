/*
 * Fills in the tyre-specific steps of a garage shop panel: ownership is kept per item ID, and the
 * garage host, when there is one, fits the model.
 */
#include "game/garage/TireMenu.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/garage/GarageHost.h"

#include "engine/app/Engine.h"

int TireMenu::ownedKeyValue(const Item& item) const { return SettingsKeys::iapTire(item.ID).read(engine().store()); }

void TireMenu::markOwned(const Item& item) { SettingsKeys::iapTire(item.ID).write(engine().store(), 1); }

void TireMenu::storeSelection(const Item& item) {
    Config.TIRE = item.ID;
    SettingsKeys::tire.write(engine().store(), Config.TIRE);
}

void TireMenu::showStored() {
    if (GarageHost* g = garage()) g->ChangeTire(Config.TIRE);
}

// Config.TIRE stays as it is, so showStored() can refit the chosen tyre.
void TireMenu::preview(const Item& item) {
    if (GarageHost* g = garage()) g->ChangeTire(item.ID);
}
