// A sound in memory: mono float samples at a sample rate. Made by SoundSynth or read from a WAV
// file (any SDL-readable format, mixed down to mono float). Shared by sources through shared_ptr.
// A file over the limits below is refused before it is converted, so a stray file in the sound
// folder costs a log line, never the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

struct WavLimits {
    std::size_t maxFileBytes = 64u << 20;  // bytes of the file
    double maxSeconds = 300.0;             // s; five minutes of music is plenty for a loop
    int minRate = 4000;                    // Hz; below this no WAV is a real sound
    int maxRate = 192000;                  // Hz
    int maxChannels = 8;
};

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    static std::shared_ptr<AudioClip> create(std::string name, int sampleRate, std::vector<float> samples) {
        return std::make_shared<AudioClip>(std::move(name), sampleRate, std::move(samples));
    }
    // Null with a log line when the file is missing, not a regular file, not a WAV SDL can read,
    // or over the limits.
    static std::shared_ptr<AudioClip> loadWav(const std::string& path, int sampleRate = 48000,
                                              const WavLimits& limits = {});
    static std::shared_ptr<AudioClip> fromWavBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                                   int sampleRate = 48000, const WavLimits& limits = {});

    const std::string& name() const { return m_name; }
    int sampleRate() const { return m_rate; }
    const std::vector<float>& samples() const { return m_samples; }
    std::size_t frames() const { return m_samples.size(); }
    double lengthSeconds() const { return static_cast<double>(m_samples.size()) / m_rate; }

private:
    std::string m_name;
    int m_rate;
    std::vector<float> m_samples;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine::audio
