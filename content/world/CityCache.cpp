#include "content/world/CityCache.h"

#include <chrono>
#include <memory>

namespace content::world {

const CityData& cityData() {
    static const std::unique_ptr<CityData> data = [] {
        auto d = std::make_unique<CityData>();
        const auto t0 = std::chrono::steady_clock::now();
        d->layout.build();
        d->geometry = city::CityMeshes::build(d->layout);
        d->buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return d;
    }();
    return *data;
}

}  // namespace content::world
