// The game's sounds made in code at start, the same every run: engine note in two layers (a loop
// for light load and one for heavy load, in tune, whose pitch the car sets from rpm), a gear-change
// pop, the handbrake's ratchet, two-tone siren, tyre squeal, crash, button click, coins, win and lose
// jingles, a star sparkle, and a music loop. Loops join without a click. Stateless.
#pragma once

#include "engine/audio/AudioClip.h"

#include <string_view>
#include <vector>

namespace engine::audio {

class SoundSynth {
public:
    static constexpr int kRate = 48000;
    // "engine", "engine_high", "shift", "handbrake", "siren", "squeal", "crash", "click", "coins",
    // "win", "lose", "star", "music"; null otherwise.
    static AudioClipPtr make(std::string_view name);
    static const std::vector<std::string_view>& names();

    // Base frequency of the engine note (Hz) at pitch 1.
    static constexpr float kEngineHz = 55.0f;
};

}  // namespace engine::audio
