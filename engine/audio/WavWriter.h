// Streams interleaved float frames to a 16-bit PCM WAV file, fixing the header's sizes as it goes
// so a run killed midway still leaves a playable file. Used by the mixer's capture (--audio-out).
// Owned by whoever records; closes on destruction.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine::audio {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False with a log line when the file cannot be created.
    bool open(const std::string& path, int sampleRate, int channels);
    // Samples beyond -1..1 are clipped.
    void write(const float* interleaved, std::size_t frames);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    std::uint64_t framesWritten() const { return m_frames; }

private:
    void patchSizes();

    std::FILE* m_file = nullptr;
    int m_channels = 2;
    std::uint64_t m_frames = 0;
    std::uint64_t m_sinceFlush = 0;
};

}  // namespace engine::audio
