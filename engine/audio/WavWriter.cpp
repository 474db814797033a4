/*
 * Writes a 44-byte WAV header and then appends samples as 16-bit integers. The data length is
 * unknown at the start, so patchSizes() goes back to fill in the two size fields: on opening,
 * regularly while writing, and on closing. Without an open file, write() and close() do nothing.
 */
#include "engine/audio/WavWriter.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine::audio {
namespace {

// WAV fields are little-endian; writing byte by byte gives that order on any machine.
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xff);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xff);
}

}  // namespace

bool WavWriter::open(const std::string& path, int sampleRate, int channels) {
    // Finishes a file still open, so a writer can be reused.
    close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        logf(LogLevel::Warning, "audio: cannot write '{}' ({})", path, std::strerror(errno));
        return false;
    }
    m_channels = std::max(1, channels);
    m_frames = 0;
    std::uint8_t h[44] = {};
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, static_cast<std::uint16_t>(m_channels));
    put32(h + 24, static_cast<std::uint32_t>(sampleRate));
    put32(h + 28, static_cast<std::uint32_t>(sampleRate * m_channels * 2));
    put16(h + 32, static_cast<std::uint16_t>(m_channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    std::fwrite(h, 1, sizeof h, m_file);
    patchSizes();
    return true;
}

void WavWriter::write(const float* interleaved, std::size_t frames) {
    if (!m_file || frames == 0) return;
    std::vector<std::uint8_t> bytes(frames * static_cast<std::size_t>(m_channels) * 2);
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(m_channels); ++i) {
        // A NaN or infinity becomes silence, since it has no valid integer value. Scaling by 32767
        // keeps both -1 and 1 within 16 bits.
        float x = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.0f, 1.0f) : 0.0f;
        auto v = static_cast<std::int16_t>(std::lround(x * 32767.0f));
        put16(bytes.data() + 2 * i, static_cast<std::uint16_t>(v));
    }
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    m_frames += frames;
    m_sinceFlush += frames;
    // About once a second of sound, so the file on disk is whole if the run dies.
    if (m_sinceFlush >= 48000) {
        m_sinceFlush = 0;
        patchSizes();
    }
}

void WavWriter::patchSizes() {
    if (!m_file) return;
    // One second of 48 kHz stereo is 192000 bytes, stored as 192036 in the RIFF size, which also
    // counts the header after its first 8 bytes. Sizes too big for 32 bits are capped.
    const std::uint64_t data = m_frames * static_cast<std::uint64_t>(m_channels) * 2;
    std::uint8_t b[4];
    long end = std::ftell(m_file);
    put32(b, static_cast<std::uint32_t>(std::min<std::uint64_t>(36 + data, 0xffffffffu)));
    std::fseek(m_file, 4, SEEK_SET);
    std::fwrite(b, 1, 4, m_file);
    put32(b, static_cast<std::uint32_t>(std::min<std::uint64_t>(data, 0xffffffffu)));
    std::fseek(m_file, 40, SEEK_SET);
    std::fwrite(b, 1, 4, m_file);
    // Back to the end, or the next samples would overwrite the start of the data.
    std::fseek(m_file, end, SEEK_SET);
    std::fflush(m_file);
}

void WavWriter::close() {
    if (!m_file) return;
    patchSizes();
    std::fclose(m_file);
    m_file = nullptr;
}

}  // namespace engine::audio
