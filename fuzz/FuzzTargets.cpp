/*
 * Builds the list of parsers to fuzz, with seeds made in memory or by the engine's own encoders
 * and store, so that mutation starts from data in the expected format. A run function hands raw
 * bytes to one parser or loader and drops the result; it judges nothing, so a fault shows only as
 * a crash or sanitizer stop. Only the settings target goes through a file, in one folder that its
 * seed and its runs share, so those runs must not overlap.
 */
#include "fuzz/FuzzTargets.h"

#include "game/menu/Menu46.h"

#include "engine/audio/AudioClip.h"
#include "engine/input/InputScript.h"
#include "engine/render/ImageCodec.h"
#include "engine/store/SettingsStore.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Writes a 44-byte header, then the samples: 6 channels of 24 bits and 50 frames give align 18 and
// data 900, 944 bytes in all.
Bytes wav(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint16_t format, std::uint32_t frames) {
    Bytes b;
    b.reserve(44 + static_cast<std::size_t>(frames) * channels * bits / 8);
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    // Low byte first whatever the host's byte order, as RIFF needs: 600 becomes 58 02 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t align = channels * bits / 8u, data = frames * align;
    tag("RIFF");
    // The RIFF size leaves out the 8 bytes of its own tag and size field, hence 44 - 8 = 36.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * align);
    u16(static_cast<std::uint16_t>(align));
    u16(bits);
    tag("data");
    u32(data);
    // The cast keeps the product modulo 256; as 37 is odd, the bytes run through all 256 values
    // before they repeat.
    for (std::uint32_t i = 0; i < data; ++i) b.push_back(static_cast<std::uint8_t>(i * 37));
    return b;
}

Bytes image(bool png) {
    auto t = engine::render::Texture::create(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) t->setPixel(x, y, {x / 8.0f, y / 6.0f, 0.5f, (x + y) % 2 ? 1.0f : 0.5f});
    return png ? engine::render::ImageCodec::encodePng(*t) : engine::render::ImageCodec::encodeJpeg(*t, 75);
}

// A file that cannot be opened gives an empty result, not an error.
Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A store as the game leaves it: a few keys of each type, closed (so the file holds them all).
Bytes store(const fs::path& dir) {
    fs::remove_all(dir);
    {
        auto s = engine::SettingsStore::open(dir.string());
        s->setInt("coins", 123456);
        s->setInt("mission_1", 3);
        s->setFloat("smokecolorR", 0.25f);
        s->setString("secfirstlaunch", "12345.5");
        s->setString("name", "漂移");
        (void)s->save();
    }
    return readAll(dir / "settings.db");
}

}  // namespace

// The settings seed is built during this call, so the store folder is wiped and written even if
// that target is never run.
std::vector<Target> allTargets(const std::string& workDir) {
    const fs::path storeDir = fs::path(workDir) / "store";
    std::vector<Target> t;
    t.push_back({"input-script",
                 {text("0.0  key Up down  # hold\n1.5 tap Space\n2.0 touch down 0 100 400\n2.2 touch move 0 140 400\n"
                       "2.4 touch up 0 140 400\n3.0 tilt 0.3 0 -0.95\n3.5 pad axis leftx -0.8\n4.0 app pause\n9 quit\n"),
                  text("0 mouse move 10 20\n0.1 mouse down left\n0.2 mouse up right\n1 pad connect\n"
                       "1.1 pad button a down\n1e1 touch cancel 3\n2 app resume\n3 app blur\n")},
                 [](const Bytes& b) {
                     (void)engine::InputScript::parse(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
                 }});
    t.push_back({"wav",
                 {wav(22050, 1, 16, 1, 300), wav(8000, 2, 8, 1, 200), wav(48000, 1, 32, 3, 100), wav(44100, 6, 24, 1, 50)},
                 [](const Bytes& b) { (void)engine::audio::AudioClip::fromWavBytes("fuzz.wav", b); }});
    t.push_back({"image", {image(true), image(false)}, [](const Bytes& b) {
                     engine::render::ImageLimits limits;
                     limits.maxSide = 2048;
                     (void)engine::render::ImageCodec::decode(b, limits);
                 }});
    t.push_back({"settings", {store(storeDir)}, [storeDir](const Bytes& b) {
                     // The file the game finds at start, then every kind of read it does.
                     std::error_code ec;
                     // Starting from an empty folder keeps one run's saved state out of the next,
                     // so an input replayed alone meets the same files. With ec, a failed removal
                     // does not throw.
                     fs::remove_all(storeDir, ec);
                     fs::create_directories(storeDir, ec);
                     // The stream is a temporary: it is flushed and closed at the end of this
                     // statement, before the store opens the file.
                     std::ofstream(storeDir / "settings.db", std::ios::binary)
                         .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
                     auto s = engine::SettingsStore::open(storeDir.string());
                     for (const char* key : {"coins", "mission_1", "smokecolorR", "secfirstlaunch", "name", "none"}) {
                         (void)s->getInt(key, 1);
                         (void)s->getFloat(key, 1.0f);
                         (void)s->getString(key, "x");
                         (void)s->typeOf(key);
                     }
                     // Writing after the reads also takes the save path through whatever state the
                     // damaged file left.
                     s->setInt("coins", 7);
                     (void)s->save();
                 }});
    // The second seed's literal is split after the byte order mark because a hex escape takes
    // every hex digit that follows: joined, \xBF and 1 would read as \xBF1.
    t.push_back({"visit-reply",
                 {text("3\n2\n"), text("\xEF\xBB\xBF"
                                       "1\r\n4\r\n"),
                  text("12\n"), text("-1\n99999\n")},
                 [](const Bytes& b) {
                     (void)Menu46::ParseStatReply(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
                 }});
    return t;
}

}  // namespace fuzz
