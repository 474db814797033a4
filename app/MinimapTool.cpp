/*
 * Builds the city layout by itself, without an engine or a scene, marks the respawn position of
 * each spot on a rendered map and saves the result as a PNG. On success the path goes to stdout
 * and the code is 0; both failures write to stderr and give 2.
 */
#include "app/MinimapTool.h"

#include "content/city/CityLayout.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture.h"
#include "game/world/GenerateMap.h"

#include <cstdio>
#include <filesystem>

namespace app {

int writeMinimap(const std::string& dataDir) {
    content::city::CityLayout city;
    city.build();
    std::vector<glm::vec3> spots;
    for (const auto& s : city.spots) spots.push_back(s.ReSpawn.position);
    MapImage image = GenerateMap::Render(spots);
    auto texture = engine::render::Texture::create(image.width(), image.height());
    if (!texture->setPixels(image.width(), image.height(), image.TopDownRows())) {
        std::fprintf(stderr, "vantorra: the minimap image could not be made\n");
        return 2;
    }
    // ec is not looked at; whether the picture could be written is decided by savePng below.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);  // the path runs through the data folder
    std::string path = GenerateMap::MinimapPath(dataDir);
    if (!engine::render::ImageCodec::savePng(*texture, path)) {
        std::fprintf(stderr, "vantorra: cannot write '%s'\n", path.c_str());
        return 2;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

}  // namespace app
