/*
 * Turns WAV data into mono float clips at the caller's sample rate. loadWav() reads the file and
 * passes its bytes to fromWavBytes(), which lets SDL decode them, checks rate, channels and
 * length, and only then converts. A failure on the way logs a warning and returns null.
 */
#include "engine/audio/AudioClip.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace engine::audio {

// A rate below 1 becomes 1, so lengthSeconds() cannot divide by zero.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : m_name(std::move(name)), m_rate(std::max(sampleRate, 1)), m_samples(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::fromWavBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                                   int sampleRate, const WavLimits& limits) {
    if (bytes.empty() || bytes.size() > limits.maxFileBytes) {
        logf(LogLevel::Warning, "audio: '{}' refused ({} bytes)", name, bytes.size());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close rw itself, even on failure. After success buf belongs to SDL and must
    // reach SDL_FreeWAV below, whether the sound is accepted or refused.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buf, &len)) {
        logf(LogLevel::Warning, "audio: cannot read '{}' ({})", name, SDL_GetError());
        return nullptr;
    }
    // Checked before converting: SDL's converter overflows on a long file or an absurd rate (its
    // sizes are ints), and a 1 Hz file would ask for a whole minute of output per input sample.
    const int bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    // 16-bit stereo takes 4 bytes per frame, so 1,764,000 bytes at 44,100 Hz last 10 s. A zero
    // rate or frame size gives 0 instead of a division by zero.
    const double seconds = wav.freq > 0 && bytesPerFrame > 0 ? static_cast<double>(len) / bytesPerFrame / wav.freq : 0.0;
    const char* why = nullptr;
    if (wav.freq < limits.minRate || wav.freq > limits.maxRate) {
        why = "its sample rate is out of range";
    } else if (wav.channels < 1 || wav.channels > limits.maxChannels) {
        why = "it has too many channels";
    } else if (seconds > limits.maxSeconds) {
        why = "it is too long";
    }
    std::vector<float> out;
    SDL_AudioCVT cvt;
    if (!why && SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, sampleRate) >= 0) {
        // SDL converts in place, so the buffer must hold the largest intermediate size, len *
        // len_mult. The product is taken in 64 bits so that it cannot wrap before the INT_MAX
        // check.
        const std::uint64_t workBytes = static_cast<std::uint64_t>(len) * static_cast<std::uint64_t>(std::max(cvt.len_mult, 1)) + 64;
        if (workBytes > static_cast<std::uint64_t>(INT_MAX)) {
            why = "it is too long";
        } else {
            std::vector<Uint8> work(static_cast<size_t>(workBytes));
            std::copy(buf, buf + len, work.begin());
            cvt.buf = work.data();
            cvt.len = static_cast<int>(len);
            if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
                // When needed is 0 the data already has the target format and is used as it is;
                // its size is then len, not len_cvt.
                const int got = cvt.needed ? cvt.len_cvt : static_cast<int>(len);
                out.resize(static_cast<size_t>(std::max(got, 0)) / sizeof(float));
                std::copy_n(reinterpret_cast<const float*>(work.data()), out.size(), out.begin());
            }
        }
    }
    SDL_FreeWAV(buf);
    if (why) {
        logf(LogLevel::Warning, "audio: '{}' refused: {} ({} Hz, {} channels, {:.0f} s)", name, why, wav.freq,
             static_cast<int>(wav.channels), seconds);
        return nullptr;
    }
    // Also reached when SDL could not set up or run the conversion, since out then stays empty.
    if (out.empty()) {
        logf(LogLevel::Warning, "audio: '{}' holds no usable sound", name);
        return nullptr;
    }
    return create(name, sampleRate, std::move(out));
}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::string& path, int sampleRate, const WavLimits& limits) {
    auto bytes = RegularFile::read(path, limits.maxFileBytes);
    if (!bytes) {
        logf(LogLevel::Warning, "audio: {}", bytes.error().message);
        return nullptr;
    }
    auto slash = path.find_last_of('/');
    // The clip is named after the last slash: "sounds/horn.wav" becomes "horn.wav".
    return fromWavBytes(path.substr(slash == std::string::npos ? 0 : slash + 1), bytes.value(), sampleRate, limits);
}

}  // namespace engine::audio
