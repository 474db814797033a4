#include "engine/audio/AudioClip.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>

namespace engine::audio {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : m_name(std::move(name)), m_rate(std::max(sampleRate, 1)), m_samples(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::string& path, int sampleRate) {
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) {
        logf(LogLevel::Warning, "audio: cannot read '{}' ({})", path, SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT cvt;
    std::vector<float> out;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, sampleRate) >= 0) {
        std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(cvt.len_mult, 1)) + 64);
        std::copy(buf, buf + len, work.begin());
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
            int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(len);
            out.resize(static_cast<size_t>(bytes) / sizeof(float));
            std::copy_n(reinterpret_cast<const float*>(work.data()), out.size(), out.begin());
        }
    }
    SDL_FreeWAV(buf);
    if (out.empty()) {
        logf(LogLevel::Warning, "audio: '{}' holds no usable sound", path);
        return nullptr;
    }
    auto slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return create(name, sampleRate, std::move(out));
}

}  // namespace engine::audio
