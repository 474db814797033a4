// A sound in memory: mono float samples at a sample rate. Made by SoundSynth or read from a WAV
// file (any SDL-readable format, mixed down to mono float). Shared by sources through shared_ptr.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    static std::shared_ptr<AudioClip> create(std::string name, int sampleRate, std::vector<float> samples) {
        return std::make_shared<AudioClip>(std::move(name), sampleRate, std::move(samples));
    }
    // Null with a log line when the file is missing or not a WAV SDL can read.
    static std::shared_ptr<AudioClip> loadWav(const std::string& path, int sampleRate = 48000);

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
