/*
 * Moves the player's settings between the settings store, the static fields and the running
 * engine. Load fills the fields, Store writes them back, and the Apply methods hand their current
 * values to the mixer, clock, window and input. A changed field reaches those parts only when its
 * Apply method runs, whereas UiScale and the two Shown methods read the fields on each call.
 */
#include "game/core/PlayerOptions.h"

#include "game/core/ScreenMetrics.h"
#include "game/core/SettingsKeys.h"

#include "engine/app/Engine.h"
#include "engine/app/FrameStats.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Log.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/store/SettingsStore.h"

#include <algorithm>
#include <iterator>

namespace {

// A value inside the key's range that is none of the offered choices reads as the default too.
template <class Range>
int oneOf(const IntKey& key, int v, const Range& choices) {
    if (std::find(std::begin(choices), std::end(choices), v) != std::end(choices)) return v;
    engine::logf(engine::LogLevel::Warning, "settings: '{}' = {} is not one of the offered values; read as {}", key.name, v,
                 key.def);
    return key.def;
}

}  // namespace

// Each key's read already swaps a missing, mistyped or out-of-range value for the default, so
// nothing is checked again here except the two settings that are limited to a list.
void PlayerOptions::Load(const engine::SettingsStore& store) {
    using K = SettingsKeys;
    stickSensitivity = K::stickSensitivity.read(store);
    stickDeadzone = K::stickDeadzone.read(store);
    mouseSteer = K::mouseSteer.read(store) != 0;
    camDistance = K::camDistance.read(store);
    camHeight = K::camHeight.read(store);
    camFov = K::camFov.read(store);
    camSpringBack = K::camSpringBack.read(store) != 0;
    ghost = K::ghost.read(store) != 0;
    fullscreen = K::fullscreen.read(store) != 0;
    windowWidth = K::windowWidth.read(store);
    windowHeight = K::windowHeight.read(store);
    vsync = K::vsync.read(store) != 0;
    // The key's range admits any cap from 0 to 240, so a stored 50 passes read() and is turned
    // into the default 45 here. uiScale below works the same way: 55 is in range but not offered,
    // and becomes 0.
    fpsCap = oneOf(K::fpsCap, K::fpsCap.read(store), kFpsCaps);
    fpsCounter = K::fpsCounter.read(store) != 0;
    uiScale = oneOf(K::uiScale, K::uiScale.read(store), kUiScales);
    touchControls = K::touchControls.read(store);
    volumeMaster = K::volumeMaster.read(store);
    volumeMusic = K::volumeMusic.read(store);
    volumeEffects = K::volumeEffects.read(store);
}

// Ranges are not checked on writing: an out-of-range field is stored as it stands and comes back
// as the default at the next Load. A non-finite float is refused, which leaves the key's earlier
// value in the store.
void PlayerOptions::Store(engine::SettingsStore& store) {
    using K = SettingsKeys;
    K::stickSensitivity.write(store, stickSensitivity);
    K::stickDeadzone.write(store, stickDeadzone);
    K::mouseSteer.write(store, mouseSteer ? 1 : 0);
    K::camDistance.write(store, camDistance);
    K::camHeight.write(store, camHeight);
    K::camFov.write(store, camFov);
    K::camSpringBack.write(store, camSpringBack ? 1 : 0);
    K::ghost.write(store, ghost ? 1 : 0);
    K::fullscreen.write(store, fullscreen ? 1 : 0);
    K::windowWidth.write(store, windowWidth);
    K::windowHeight.write(store, windowHeight);
    K::vsync.write(store, vsync ? 1 : 0);
    K::fpsCap.write(store, fpsCap);
    K::fpsCounter.write(store, fpsCounter ? 1 : 0);
    K::uiScale.write(store, uiScale);
    K::touchControls.write(store, touchControls);
    K::volumeMaster.write(store, volumeMaster);
    K::volumeMusic.write(store, volumeMusic);
    K::volumeEffects.write(store, volumeEffects);
}

// Resets the steering fields and leaves camera, display and sound alone. Only the fields change:
// Store must follow to keep the result, and ApplyStick to pass the dead zone to the input.
void PlayerOptions::RestoreDefaults() {
    using K = SettingsKeys;
    stickSensitivity = K::stickSensitivity.def;
    stickDeadzone = K::stickDeadzone.def;
    mouseSteer = K::mouseSteer.def != 0;
}

void PlayerOptions::ApplySound(engine::Engine& eng) {
    auto* mixer = eng.module<engine::audio::AudioMixer>();
    if (!mixer) return;
    // The fields are percentages and the mixer is given fractions: 80 becomes 0.8.
    mixer->setMasterVolume(static_cast<float>(volumeMaster) / 100.0f);
    mixer->setBusVolume(engine::audio::Bus::Music, static_cast<float>(volumeMusic) / 100.0f);
    mixer->setBusVolume(engine::audio::Bus::Effects, static_cast<float>(volumeEffects) / 100.0f);
}

void PlayerOptions::ApplyDisplay(engine::Engine& eng, bool window) {
    // Set before the platform is looked up, so the cap also holds in a run without a window
    // module.
    eng.time().setTargetFrameRate(fpsCap);
    auto* platform = eng.module<engine::SdlPlatform>();
    if (!platform) return;
    platform->setVsync(vsync);
    if (!window) return;
    platform->setFullscreen(fullscreen);
    // The stored size is applied only in windowed mode, after fullscreen has been switched off.
    if (!fullscreen) platform->setWindowSize(windowWidth, windowHeight);
}

void PlayerOptions::ApplyStick(engine::Engine& eng) { eng.input().setStickDeadZone(stickDeadzone); }

void PlayerOptions::ApplyAll(engine::Engine& eng) {
    ApplySound(eng);
    ApplyDisplay(eng, false);
    ApplyStick(eng);
}

// A setting above 0 wins whatever the window's size, so 70 gives 0.7; only 0 makes the result
// depend on the two arguments.
float PlayerOptions::UiScale(int screenWidth, int screenHeight) {
    if (uiScale > 0) return static_cast<float>(uiScale) / 100.0f;
    return ScreenMetrics::AutoUiScale(screenWidth, screenHeight);
}

bool PlayerOptions::FpsLabelShown(engine::Engine& eng) { return fpsCounter || eng.stats().enabled(); }

// The order matters: the engine's touch flag overrides even a setting of 2. Setting 0 falls
// through to the input, so the answer can change during a run; ScreenWatcher compares it each
// frame for that reason.
bool PlayerOptions::TouchControlsShown(engine::Engine& eng) {
    if (eng.def().touch) return true;
    if (touchControls == 1) return true;
    if (touchControls == 2) return false;
    return eng.input().touchSeen();
}
