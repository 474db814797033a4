/*
 * Fills in the smoke-specific steps of a garage shop panel: ownership is an integer per item ID,
 * set to 1 by markOwned(), while the colour goes to Config, the settings store and the garage host
 * when there is one.
 */
#include "game/garage/SmokeMenu.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/garage/GarageHost.h"

#include "engine/app/Engine.h"

int SmokeMenu::ownedKeyValue(const Item& item) const {
    return SettingsKeys::iapSmokeColor(item.ID).read(engine().store());
}

void SmokeMenu::markOwned(const Item& item) { SettingsKeys::iapSmokeColor(item.ID).write(engine().store(), 1); }

void SmokeMenu::storeSelection(const Item& item) {
    Config.COLORSMOKE = item.SmokeColor;
    engine::SettingsStore& store = engine().store();
    // Alpha is not kept: the next start reads the colour back opaque.
    SettingsKeys::smokecolorR.write(store, item.SmokeColor.x);
    SettingsKeys::smokecolorG.write(store, item.SmokeColor.y);
    SettingsKeys::smokecolorB.write(store, item.SmokeColor.z);
}

void SmokeMenu::showStored() {
    if (GarageHost* g = garage()) g->ChangeSmokeColor(Config.COLORSMOKE);
}

// Config.COLORSMOKE stays untouched, so showStored() can put the chosen colour back.
void SmokeMenu::preview(const Item& item) {
    if (GarageHost* g = garage()) g->ChangeSmokeColor(item.SmokeColor);
}
