// The city's CPU data (layout and merged geometry), built once per process on first use and shared
// by every build of the "FreeFlight" scene, its course assets and the tests. Thread-safe first use;
// the layout alone can be made first, so a background load spreads the work over two frames.
// What does not change between starts (the shaped terrain, the map picture) is read from the
// file cache given by useFileCache, and written there when it was missing.
#pragma once

#include "content/city/CityLayout.h"
#include "content/city/CityMeshes.h"

#include "engine/render/Texture.h"
#include "engine/store/FileCache.h"

#include <memory>

namespace content::world {

struct CityData {
    const city::CityLayout& layout;
    city::CityGeometry geometry;
};

// Before the first use of what follows; later calls change nothing already made.
void useFileCache(const engine::FileCache& cache);

// For the thread that builds the city at the start: the layout and the merged geometry, made now
// unless a scene has made them already. Null when that scene has released the geometry too (the
// thread must not make again what the scene let go).
const CityData* cityDataAhead();

const city::CityLayout& cityLayout();
// The layout with its merged geometry, the geometry made again if it was released.
const CityData& cityData();
// Frees the merged geometry once the scene holds its own meshes and colliders: a drive does not
// carry a second copy of the city. The next cityData() makes it again (a later visit to the city).
void releaseCityGeometry();
// The whole city seen from above, 1024 px a side, for the dashboard's map and the map screen.
engine::render::TexturePtr cityMapPicture();

// A fresh layout, its terrain from the cache when the cache holds this build's, else shaped anew
// and written there.
std::unique_ptr<city::CityLayout> buildCityLayout(const engine::FileCache& cache);
// The map picture's pixels (RGBA, size x size) for this layout, from the cache or painted and written.
std::vector<std::uint8_t> buildMapPixels(const engine::FileCache& cache, const city::CityLayout& layout, int size);

}  // namespace content::world
