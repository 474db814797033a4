#include "content/world/CityCache.h"

#include <memory>

namespace content::world {

const city::CityLayout& cityLayout() {
    static const std::unique_ptr<city::CityLayout> layout = [] {
        auto l = std::make_unique<city::CityLayout>();
        l->build();
        return l;
    }();
    return *layout;
}

const CityData& cityData() {
    static const std::unique_ptr<CityData> data = [] {
        const city::CityLayout& layout = cityLayout();
        return std::unique_ptr<CityData>(new CityData{layout, city::CityMeshes::build(layout)});
    }();
    return *data;
}

}  // namespace content::world
