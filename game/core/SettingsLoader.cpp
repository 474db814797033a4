/*
 * Copies stored values into the global Config, then replaces a car, tyre or reflection number
 * whose asset is absent. Loading must come before the fallback pass, which reads and rewrites the
 * same Config fields in place. The replacement stays in Config: no function here writes to the
 * store.
 */
#include "game/core/SettingsLoader.h"

#include "game/core/Config.h"
#include "game/core/PackagedAssets.h"
#include "game/core/SettingsKeys.h"

#include "engine/base/Log.h"
#include "engine/scene/AssetRegistry.h"

#include <string>
#include <string_view>

namespace {

bool hasFamily(const engine::AssetRegistry& assets, std::string_view prefix) {
    for (const std::string& n : assets.names()) {
        // Strictly longer, so an asset named exactly like the prefix does not count as a member of
        // the family.
        if (n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

void fallBack(const engine::AssetRegistry& assets, std::string_view prefix, int& value, int fallback,
              const char* what) {
    if (!hasFamily(assets, prefix)) return;
    const std::string name = PackagedAssets::numbered(prefix, value);
    if (assets.has(name)) return;
    engine::logf(engine::LogLevel::Warning, "settings: {} {} has no packaged '{}'; using {} {}", what, value, name,
                 what, fallback);
    value = fallback;
}

}  // namespace

void SettingsLoader::LoadSettings(const engine::SettingsStore& store) {
    using K = SettingsKeys;
    Config.nbMissionFinished = K::missionfinished.read(store);
    Config.COINS = K::coins.read(store);
    Config.CAR = K::car.read(store);
    Config.COLORSMOKE = {K::smokecolorR.read(store), K::smokecolorG.read(store), K::smokecolorB.read(store), 1.0f};
    Config.TIRE = K::tire.read(store);
    Config.RENDERER = K::renderer.read(store);
    Config.MaxSpeed = K::maxspeed.read(store);
    Config.DistanceKM = K::distancekm.read(store);
    Config.leftHand = K::lefthand.read(store) != 0;
    // Exactly 1 switches this on, unlike leftHand above, where any non-zero value does.
    Config.NOADS = K::noads.read(store) == 1;
    Config.PadMode = K::pad.read(store);
    Config.Quality = K::quality.read(store);
}

// The stored flag is inverted for muteAll but not for muteMusic: a stored 1 gives soundOff true,
// Config.muteAll false and a return of true.
bool SettingsLoader::LoadSound(const engine::SettingsStore& store) {
    const bool soundOff = SettingsKeys::muteall.read(store) != 0;
    Config.muteAll = !soundOff;  // true means sound on
    Config.muteMusic = SettingsKeys::mutemusic.read(store) != 0;
    return soundOff;
}

void SettingsLoader::LoadPub(const engine::SettingsStore& store) {
    Config.PubProvider = SettingsKeys::pubprovider.read(store);
}

void SettingsLoader::FallBackToPackagedAssets(const engine::AssetRegistry& assets) {
    fallBack(assets, PackagedAssets::kCar, Config.CAR, 1, "car");
    fallBack(assets, PackagedAssets::kTire, Config.TIRE, 0, "tyre");
    fallBack(assets, PackagedAssets::kCubeRenderer, Config.RENDERER, 0, "reflection style");
}
