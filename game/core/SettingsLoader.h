// Reads the persisted settings into Config once per process, in the game's fixed order, each key
// through SettingsKeys (bad values read as their defaults). Then checks the car, tyre and reflection
// style against the packaged assets so that a save naming a missing one still starts. Used by StartUp.
#pragma once

namespace engine {
class AssetRegistry;
class SettingsStore;
}  // namespace engine

class SettingsLoader {
public:
    // Progress, customisation, records and options.
    static void LoadSettings(const engine::SettingsStore& store);
    // muteAll / muteMusic; returns true when all audio should be paused (sound off).
    static bool LoadSound(const engine::SettingsStore& store);
    static void LoadPub(const engine::SettingsStore& store);
    // Car 1, tyre 0 or style 0 for a stored number whose asset is missing. A family with no asset
    // registered at all (no content yet) is left alone.
    static void FallBackToPackagedAssets(const engine::AssetRegistry& assets);
};
