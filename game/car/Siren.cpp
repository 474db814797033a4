/*
 * Picks a siren sound at random and hands its name to the audio callbacks, which may be unset;
 * playing and current still change then.
 */
#include "game/car/Siren.h"

#include "game/core/Utils.h"

#include "engine/base/Log.h"

void Siren::onStart() {
    volume = kVolume;
    spatial = false;
}

void Siren::Play() {
    if (a.empty()) {
        // Nothing to index; the lights still work without a siren sound.
        engine::log(engine::LogLevel::Debug, "siren: no sounds; silent");
        // Drops the index of an earlier pick.
        current = -1;
        playing = false;
        return;
    }
    current = Utils::nbRandom(static_cast<int>(a.size()));
    playing = true;
    if (playSound) playSound(a[static_cast<size_t>(current)]);
}

void Siren::Stop() {
    playing = false;
    if (stopSound) stopSound();
}
