/*
 * Computes each named sound sample by sample into a mono float buffer and wraps it in an
 * AudioClip. make() picks the generator by name; the generators share only small helpers for
 * noise, buffers, time and decaying notes. Noise comes from fixed seeds and no state outlives a
 * call, so a sound comes out the same whenever it is made. Sounds meant to loop rely on whole
 * numbers of cycles, or on notes that end before the buffer does.
 */
#include "engine/audio/SoundSynth.h"

#include <cmath>
#include <cstdint>

namespace engine::audio {
namespace {

constexpr float kTau = 6.2831853f;

// A xorshift generator. The seed must not be zero: a zero state stays zero and next() would return
// -1 for ever. The top 24 bits divided by 2^23 give 0 to just under 2, shifted to the range from
// -1 to just under 1.
struct Noise {
    std::uint32_t s;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
};

// Starts as silence, because note() and several generators add into it.
std::vector<float> buffer(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * SoundSynth::kRate), 0.0f); }
float timeOf(size_t i) { return static_cast<float>(i) / SoundSynth::kRate; }

// A tone with a short attack and exponential decay, added into out at start seconds.
void note(std::vector<float>& out, float start, float length, float hz, float gain, float decay = 6.0f) {
    auto first = static_cast<size_t>(start * SoundSynth::kRate);
    auto n = static_cast<size_t>(length * SoundSynth::kRate);
    // A note that runs past the buffer is cut off there, without its release.
    for (size_t i = 0; i < n && first + i < out.size(); ++i) {
        float t = timeOf(i);
        // A 5 ms rise, the decay, and a linear fall over the last 10 ms, so that the note starts
        // and ends at zero without a click.
        float env = std::min(1.0f, t / 0.005f) * std::exp(-decay * t) * std::min(1.0f, (length - t) / 0.01f);
        out[first + i] += gain * env * (std::sin(kTau * hz * t) + 0.3f * std::sin(kTau * 2.0f * hz * t));
    }
}

// Equal temperament with note 69 at 440 Hz: 12 steps double the frequency, so 81 gives 880 Hz.
float midi(int n) { return 440.0f * std::pow(2.0f, static_cast<float>(n - 69) / 12.0f); }

AudioClipPtr engineNote() {
    // One second of whole cycles of every partial: the loop is seamless.
    auto out = buffer(1.0f);
    // Must stay a whole number of Hz, or the partials would not complete their cycles in the
    // one-second buffer and the loop would click.
    const float f = SoundSynth::kEngineHz;
    // Uneven low partials with fixed phases stand in for the rumble of the firing order.
    const float rough[][3] = {{23, 0.1f, 0.4f}, {37, 0.08f, 1.3f}, {83, 0.06f, 2.1f}, {131, 0.05f, 0.7f}};
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float v = 0.5f * std::sin(kTau * f * t) + 0.3f * std::sin(kTau * 2 * f * t) + 0.15f * std::sin(kTau * 3 * f * t) +
            0.08f * std::sin(kTau * 5 * f * t);
        float r = 0.0f;
        // Each row holds frequency in Hz, gain and phase; the frequencies are whole for the same
        // reason.
        for (const auto& p : rough) r += p[1] * std::sin(kTau * p[0] * t + p[2]);
        out[i] = 0.6f * v * (0.85f + 0.15f * std::sin(kTau * 4.0f * t)) + r;
    }
    return AudioClip::create("engine", SoundSynth::kRate, std::move(out));
}

AudioClipPtr engineHigh() {
    // The engine under load: a brighter, buzzier stack of partials over the same base note (so the
    // two layers stay in tune when crossfaded) with an intake rasp pulsing at the firing rate.
    auto out = buffer(1.0f);
    const float f = SoundSynth::kEngineHz;
    // Looping noise: one second of it, smoothed round the loop point so the join is silent.
    Noise rng{41};
    std::vector<float> noise(out.size());
    for (float& x : noise) x = rng.next();
    float lp = 0.0f;
    // The first pass only runs the low-pass filter, leaving it in the state it has at the buffer's
    // end. The second starts from that state and subtracts the low part, so the filter carries on
    // smoothly across the loop point.
    for (int pass = 0; pass < 2; ++pass) {
        for (float& x : noise) {
            lp += (x - lp) * 0.3f;
            if (pass == 1) x = x - lp;
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float v = 0.0f;
        // Partials 1 to 9 (55 to 495 Hz) fall off as 1/k, the even ones cut to 0.6 of that.
        for (int k = 1; k <= 9; ++k) v += std::sin(kTau * static_cast<float>(k) * f * t) / static_cast<float>(k) * (k % 2 ? 1.0f : 0.6f);
        // Swings between 0 and 1 at 110 Hz; squaring it below narrows the noise into pulses.
        float firing = 0.5f + 0.5f * std::sin(kTau * 2.0f * f * t);
        out[i] = 0.42f * v + 0.22f * noise[i] * firing * firing;
    }
    return AudioClip::create("engine_high", SoundSynth::kRate, std::move(out));
}

AudioClipPtr shift() {
    // A gear change: the throttle lifts (a falling burble) and the exhaust pops once.
    auto out = buffer(0.22f);
    Noise rng{53};
    float lp = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        // The phase is (140 - 260t)t cycles, so the pitch heard is its derivative, 140 - 520t:
        // from 140 Hz down to about 26 Hz at 0.22 s.
        float burble = std::sin(kTau * (140.0f - 260.0f * t) * t) * std::exp(-14.0f * t);
        lp += (rng.next() - lp) * 0.5f;
        // The noise filter has been running from the first sample, so the pop starts at 50 ms with
        // the filter already settled.
        float pop = t > 0.05f ? lp * std::exp(-60.0f * (t - 0.05f)) : 0.0f;
        out[i] = (0.45f * burble + 0.6f * pop) * std::min(1.0f, t / 0.003f);
    }
    return AudioClip::create("shift", SoundSynth::kRate, std::move(out));
}

AudioClipPtr handbrake() {
    // The lever's ratchet: a few quick clicks, then the rear tyres' short scrub.
    auto out = buffer(0.35f);
    for (int k = 0; k < 4; ++k) {
        // Clicks start at 12, 34, 56 and 78 ms. Each lasts 400 samples, about 8 ms, so they do not
        // overlap.
        auto first = static_cast<size_t>((0.012f + 0.022f * static_cast<float>(k)) * SoundSynth::kRate);
        for (size_t i = 0; i < 400 && first + i < out.size(); ++i) {
            float t = timeOf(i);
            out[first + i] += 0.5f * std::sin(kTau * 3100.0f * t) * std::exp(-500.0f * t);
        }
    }
    Noise rng{61};
    float lp = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        lp += (rng.next() - lp) * 0.12f;
        float env = t > 0.08f ? std::min(1.0f, (t - 0.08f) / 0.02f) * std::exp(-9.0f * (t - 0.08f)) : 0.0f;
        out[i] += 0.7f * lp * env;
    }
    return AudioClip::create("handbrake", SoundSynth::kRate, std::move(out));
}

AudioClipPtr siren() {
    auto out = buffer(1.2f);
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float hz = t < 0.6f ? 760.0f : 960.0f;
        // Summing the phase keeps the wave continuous when the pitch jumps at 0.6 s; computing it
        // from hz * t would not guarantee that. The halves hold 456 and 576 whole cycles, so the
        // loop joins too.
        phase += kTau * hz / SoundSynth::kRate;
        // Falls to 0 at each tone change and is back at 1 within 10 ms; the line that uses it
        // turns this into a dip to 70% loudness.
        float edge = std::min(std::min(1.0f, std::fmod(t, 0.6f) / 0.01f), std::min(1.0f, (0.6f - std::fmod(t, 0.6f)) / 0.01f));
        // A soft square: odd harmonics, the sound of a horn.
        float v = std::sin(phase) + std::sin(3 * phase) / 3.0f + std::sin(5 * phase) / 5.0f;
        out[i] = 0.45f * v * (0.7f + 0.3f * edge);
    }
    return AudioClip::create("siren", SoundSynth::kRate, std::move(out));
}

AudioClipPtr squeal() {
    auto out = buffer(1.0f);
    Noise rng{23};
    float lp = 0.0f, hp = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        // The inner sine sways the pitch by 3 * 7 = 21 Hz either side of 1400, seven times a
        // second.
        float tone = std::sin(kTau * 1400.0f * t + 3.0f * std::sin(kTau * 7.0f * t));
        float n = rng.next();
        lp += (n - lp) * 0.35f;
        hp = n - lp;
        out[i] = 0.4f * tone + 0.35f * hp;
    }
    return AudioClip::create("squeal", SoundSynth::kRate, std::move(out));
}

AudioClipPtr crash() {
    auto out = buffer(0.9f);
    Noise rng{37};
    float lp = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        lp += (rng.next() - lp) * 0.25f;
        // As in shift(), the pitch is the derivative of the phase: 70 - 60t, falling from 70 to 16
        // Hz.
        float thud = std::sin(kTau * (70.0f - 30.0f * t) * t) * std::exp(-8.0f * t);
        out[i] = (0.6f * lp * std::exp(-5.0f * t) + 0.5f * thud) * std::min(1.0f, t / 0.002f);
    }
    return AudioClip::create("crash", SoundSynth::kRate, std::move(out));
}

AudioClipPtr click() {
    auto out = buffer(0.04f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        out[i] = 0.6f * std::sin(kTau * 2200.0f * t) * std::exp(-120.0f * t);
    }
    return AudioClip::create("click", SoundSynth::kRate, std::move(out));
}

AudioClipPtr coins() {
    auto out = buffer(0.45f);
    note(out, 0.0f, 0.09f, midi(83), 0.5f, 10.0f);
    // Starts 10 ms before the first note ends, so there is no gap between them.
    note(out, 0.08f, 0.35f, midi(88), 0.5f, 7.0f);
    return AudioClip::create("coins", SoundSynth::kRate, std::move(out));
}

AudioClipPtr win() {
    auto out = buffer(1.3f);
    const int tune[] = {72, 76, 79, 84};
    // The last note starts at 0.42 s and rings until 1.12 s, inside the 1.3 s buffer.
    for (int k = 0; k < 4; ++k) note(out, 0.14f * k, k == 3 ? 0.7f : 0.2f, midi(tune[k]), 0.45f, k == 3 ? 3.0f : 8.0f);
    return AudioClip::create("win", SoundSynth::kRate, std::move(out));
}

AudioClipPtr lose() {
    auto out = buffer(1.3f);
    const int tune[] = {67, 64, 60};
    for (int k = 0; k < 3; ++k) note(out, 0.28f * k, k == 2 ? 0.7f : 0.3f, midi(tune[k]), 0.45f, 4.0f);
    return AudioClip::create("lose", SoundSynth::kRate, std::move(out));
}

AudioClipPtr star() {
    // A bright rising sparkle, short enough to ring once per star image.
    auto out = buffer(0.6f);
    const int tune[] = {88, 91, 96};
    // Each later note is shorter by its delay, so all three end together at 0.5 s.
    for (int k = 0; k < 3; ++k) note(out, 0.06f * k, 0.5f - 0.06f * k, midi(tune[k]), 0.3f, 9.0f);
    return AudioClip::create("star", SoundSynth::kRate, std::move(out));
}

AudioClipPtr music() {
    // Four bars at 120 beats a minute; every note dies out before the loop point.
    auto out = buffer(8.0f);
    const int bass[] = {45, 45, 41, 41, 48, 48, 43, 43};
    const int lead[] = {69, 72, 76, 72, 65, 69, 72, 69, 72, 76, 79, 76, 67, 71, 74, 71};
    // One bass note a second and one lead note each half second; the last of both end at 7.95 s.
    for (int b = 0; b < 8; ++b) note(out, b * 1.0f, 0.95f, midi(bass[b]), 0.35f, 3.0f);
    for (int k = 0; k < 16; ++k) note(out, k * 0.5f, 0.45f, midi(lead[k]), 0.18f, 5.0f);
    Noise rng{5};
    for (int beat = 0; beat < 16; ++beat) {
        auto first = static_cast<size_t>(beat * 0.5f * SoundSynth::kRate);
        // A 50 ms noise tick on every beat, faded to about 5% at its end.
        for (size_t i = 0; i < 2400 && first + i < out.size(); ++i) out[first + i] += 0.08f * rng.next() * std::exp(-timeOf(i) * 60.0f);
    }
    return AudioClip::create("music", SoundSynth::kRate, std::move(out));
}

}  // namespace

const std::vector<std::string_view>& SoundSynth::names() {
    static const std::vector<std::string_view> kNames = {"engine", "engine_high", "shift", "handbrake", "siren", "squeal",
                                                         "crash", "click", "coins", "win", "lose", "star", "music"};
    return kNames;
}

// Renders the sound anew on every call, so keep the result to share it. A new sound needs a line
// here and its name in names().
AudioClipPtr SoundSynth::make(std::string_view name) {
    if (name == "engine") return engineNote();
    if (name == "engine_high") return engineHigh();
    if (name == "shift") return shift();
    if (name == "handbrake") return handbrake();
    if (name == "siren") return siren();
    if (name == "squeal") return squeal();
    if (name == "crash") return crash();
    if (name == "click") return click();
    if (name == "coins") return coins();
    if (name == "win") return win();
    if (name == "lose") return lose();
    if (name == "star") return star();
    if (name == "music") return music();
    return nullptr;
}

}  // namespace engine::audio
