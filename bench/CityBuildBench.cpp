// Time to build the city "FreeFlight" on one core: the layout (terrain, roads, scenery, courses),
// its meshes (batches, road collider) and the map picture. Target: layout + meshes under 1 s.
#include "content/city/CityLayout.h"
#include "content/city/CityMeshes.h"
#include "content/city/MapPicture.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CityLayout(benchmark::State& state) {
    for (auto _ : state) {
        content::city::CityLayout city;
        city.build();
        benchmark::DoNotOptimize(city.buildings.data());
    }
}
BENCHMARK(BM_CityLayout)->Unit(benchmark::kMillisecond);

void BM_CityLayoutAndMeshes(benchmark::State& state) {
    std::size_t triangles = 0;
    for (auto _ : state) {
        content::city::CityLayout city;
        city.build();
        const content::city::CityGeometry g = content::city::CityMeshes::build(city);
        triangles = g.triangles();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_CityLayoutAndMeshes)->Unit(benchmark::kMillisecond);

void BM_MapPicture512(benchmark::State& state) {
    content::city::CityLayout city;
    city.build();
    for (auto _ : state) {
        const content::city::MapPicture pic = content::city::MapPicture::render(city, 512);
        benchmark::DoNotOptimize(pic.rgba.data());
    }
}
BENCHMARK(BM_MapPicture512)->Unit(benchmark::kMillisecond);

}  // namespace
