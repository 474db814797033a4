/*
 * Makes the city's data on first use and keeps it in function-local statics for the rest of the
 * process. Terrain and map pixels go through the file cache, while the layout, the map texture and
 * the merged geometry are held in memory. The layout and the texture are made once and stay; the
 * geometry has its own lock and flags, as it can be released and made again. useFileCache has to
 * run before the first cityLayout or cityMapPicture, which take their copy of the cache at that
 * moment.
 */
#include "content/world/CityCache.h"

#include "content/city/MapPicture.h"

#include "engine/base/ByteReader.h"
#include "engine/base/ByteWriter.h"

#include <mutex>

namespace content::world {
namespace {

std::mutex& cacheLock() {
    static std::mutex m;
    return m;
}

engine::FileCache& fileCache() {
    static engine::FileCache cache;
    return cache;
}

// Returns a copy, so the lock is held just for the copying and not through a slow build.
engine::FileCache currentCache() {
    std::lock_guard<std::mutex> guard(cacheLock());
    return fileCache();
}

// The generator's inputs are its code and its seed: this build's stamp and the seed name them.
std::uint64_t keyOf(const char* what, std::uint64_t extra) {
    const std::uint64_t parts[3] = {engine::FileCache::buildStamp(), city::CityLayout::kSeed, extra};
    // The name's hash feeds the hash of the numbers, so two kinds of entry with equal numbers
    // still get different keys. The extra number is 0 for the terrain and the side length for the
    // map.
    return engine::FileCache::hash(parts, sizeof parts, engine::FileCache::hash(what, std::char_traits<char>::length(what)));
}

}  // namespace

void useFileCache(const engine::FileCache& cache) {
    std::lock_guard<std::mutex> guard(cacheLock());
    fileCache() = cache;
}

std::unique_ptr<city::CityLayout> buildCityLayout(const engine::FileCache& cache) {
    const std::uint64_t key = keyOf("city-terrain", 0);
    auto layout = std::make_unique<city::CityLayout>();
    if (auto bytes = cache.read("city-terrain", key)) {
        engine::ByteReader in(*bytes);
        std::vector<float> heights;
        std::vector<std::uint8_t> layers;
        city::CityTerrain shaped;
        // The arrays are read in the order they are written below. An entry that is short, has
        // bytes left over or is refused by restore falls through to a full build, which writes it
        // anew.
        if (in.getArray(heights) && in.getArray(layers) && in.done() && shaped.restore(std::move(heights), std::move(layers))) {
            layout->build(&shaped);
            return layout;
        }
    }
    layout->build();
    engine::ByteWriter out;
    out.putArray(layout->terrain().heights());
    out.putArray(layout->terrain().layers());
    cache.write("city-terrain", key, out.bytes());
    return layout;
}

std::vector<std::uint8_t> buildMapPixels(const engine::FileCache& cache, const city::CityLayout& layout, int size) {
    const std::uint64_t key = keyOf("map-picture", static_cast<std::uint64_t>(size));
    // Widened before multiplying, so the product is not formed in int. A side of 1024 gives
    // 4,194,304 bytes, and a stored entry of another length is painted again.
    const std::size_t bytes = static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4;
    if (auto stored = cache.read("map-picture", key); stored && stored->size() == bytes) return std::move(*stored);
    city::MapPicture p = city::MapPicture::render(layout, size);
    cache.write("map-picture", key, p.rgba);
    return std::move(p.rgba);
}

const city::CityLayout& cityLayout() {
    // The language runs this initialiser once; a second thread arriving meanwhile waits for it to
    // finish.
    static const std::unique_ptr<city::CityLayout> layout = buildCityLayout(currentCache());
    return *layout;
}

namespace {

// built says the geometry is there now; everBuilt stays true after a release. data, once made, is
// kept, so references to it stay valid.
struct HeldGeometry {
    std::mutex lock;
    std::unique_ptr<CityData> data;
    bool built = false;
    bool everBuilt = false;  // the thread that works ahead must not make again what a scene released
};

HeldGeometry& heldGeometry() {
    static HeldGeometry held;
    return held;
}

}  // namespace

const CityData& cityData() {
    HeldGeometry& held = heldGeometry();
    // Fetched before the lock is taken, so a first layout build does not hold up others who need
    // the geometry lock.
    const city::CityLayout& layout = cityLayout();
    std::lock_guard<std::mutex> guard(held.lock);
    if (!held.data) held.data.reset(new CityData{layout, {}});
    if (!held.built) {
        held.data->geometry = city::CityMeshes::build(layout);
        held.built = true;
        held.everBuilt = true;
    }
    return *held.data;
}

const CityData* cityDataAhead() {
    const city::CityLayout& layout = cityLayout();
    HeldGeometry& held = heldGeometry();
    std::lock_guard<std::mutex> guard(held.lock);
    // Tests everBuilt and not built: after a release this is skipped and the result is null,
    // whereas cityData would build again.
    if (!held.everBuilt) {
        if (!held.data) held.data.reset(new CityData{layout, {}});
        held.data->geometry = city::CityMeshes::build(layout);
        held.built = true;
        held.everBuilt = true;
    }
    return held.built ? held.data.get() : nullptr;
}

void releaseCityGeometry() {
    HeldGeometry& held = heldGeometry();
    std::lock_guard<std::mutex> guard(held.lock);
    if (!held.data) return;
    // Only the geometry is emptied, not the CityData that callers hold references to. They must
    // have finished reading the geometry by now, since the lock does not cover their use of it.
    held.data->geometry = city::CityGeometry{};
    held.built = false;
}

engine::render::TexturePtr cityMapPicture() {
    static const engine::render::TexturePtr picture = [] {
        constexpr int kSize = 1024;
        auto tex = engine::render::Texture::fromRgba(kSize, kSize, buildMapPixels(currentCache(), cityLayout(), kSize));
        tex->wrap = engine::render::TextureWrap::Clamp;
        return tex;
    }();
    return picture;
}

}  // namespace content::world
