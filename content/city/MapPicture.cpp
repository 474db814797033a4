/*
 * Paints the city as a top-down picture. render samples terrain, water and roads at the centre of
 * each pixel, then draws trees, containers and building footprints over that, so later layers
 * cover earlier ones. Colours stay floating point until the last loop turns them into bytes.
 * project holds the world-to-pixel mapping that props and buildings use, and the pixel-centre
 * formulas in render are its inverse; the two must change together.
 */
#include "content/city/MapPicture.h"

#include "content/city/CityLayout.h"

#include "engine/base/Log.h"

#include <stb/stb_image_write.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::city {
namespace {

// Channels are nominally 0..1, but shading can push them above 1; the clamp at the end of render
// deals with that.
struct Rgb {
    float r, g, b;
};

Rgb ground(SplatLayer l) {
    switch (l) {
        case SplatLayer::Asphalt: return {0.62f, 0.62f, 0.6f};
        case SplatLayer::Grass: return {0.55f, 0.7f, 0.42f};
        case SplatLayer::Dirt: return {0.8f, 0.74f, 0.58f};
        case SplatLayer::Rock: return {0.62f, 0.6f, 0.56f};
    }
    return {1, 1, 1};
}

}  // namespace

// Rows grow southward, hence the flipped z. floor, unlike a plain cast, sends positions just
// outside the west or north edge to -1 instead of 0, so put can reject them.
void MapPicture::project(float x, float z, int size, int* col, int* row) {
    *col = static_cast<int>(std::floor((x + kHalfWorld) / kWorldSize * static_cast<float>(size)));
    *row = static_cast<int>(std::floor((kHalfWorld - z) / kWorldSize * static_cast<float>(size)));
}

MapPicture MapPicture::render(const CityLayout& city, int size) {
    MapPicture pic;
    pic.size = size;
    pic.rgba.assign(static_cast<std::size_t>(size) * size * 4, 255);
    std::vector<Rgb> img(static_cast<std::size_t>(size) * size);
    const float px = kWorldSize / static_cast<float>(size);
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.5f, 1.0f, 0.6f));
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            const float x = -kHalfWorld + (static_cast<float>(col) + 0.5f) * px;
            const float z = kHalfWorld - (static_cast<float>(row) + 0.5f) * px;
            Rgb c = ground(city.terrain().layerAt(x, z));
            // Slopes facing the sun in the north-west come out lighter. Level ground gets about
            // 0.75 + 0.35 * 0.79 = 1.03, close to its plain colour.
            const float shade = 0.75f + 0.35f * glm::dot(city.terrain().normalAt(x, z), sun);
            c = {c.r * shade, c.g * shade, c.b * shade};
            // Both tests must hold, so ground that rises 0.5 or more above the water level keeps
            // its land colour even inside a water area. Roads come afterwards and therefore show
            // on top of water.
            if (city.ground().isWater(x, z) && city.terrain().heightAt(x, z) < kWaterLevel + 0.5f) c = {0.3f, 0.52f, 0.72f};
            const RoadNetwork::SurfaceHit hit = city.roads().surfaceAt({x, z});
            if (hit.surface == RoadNetwork::Surface::Road)
                c = {0.25f, 0.25f, 0.27f};
            else if (hit.surface == RoadNetwork::Surface::Sidewalk)
                c = {0.7f, 0.69f, 0.66f};
            else if (hit.surface == RoadNetwork::Surface::Plate) {
                // The plate index is read only for a Plate hit.
                const Plate& p = city.roads().plates()[static_cast<std::size_t>(hit.plate)];
                c = p.kind == PlateKind::Square ? Rgb{0.78f, 0.74f, 0.66f} : Rgb{0.3f, 0.3f, 0.32f};
            }
            img[static_cast<std::size_t>(row) * size + col] = c;
        }
    }
    // Blends by a: 0.8 leaves a fifth of what was there, so several trees on one pixel darken it
    // step by step. Pixels outside the picture are dropped, which lets callers pass unclipped
    // positions.
    auto put = [&](int col, int row, Rgb c, float a) {
        if (col < 0 || row < 0 || col >= size || row >= size) return;
        Rgb& d = img[static_cast<std::size_t>(row) * size + col];
        d = {d.r + (c.r - d.r) * a, d.g + (c.g - d.g) * a, d.b + (c.b - d.b) * a};
    };
    for (const Placement& p : city.props) {
        if (p.kind != PropKind::Tree && p.kind != PropKind::Pine) continue;
        int col, row;
        project(p.position.x, p.position.z, size, &col, &row);
        put(col, row, {0.2f, 0.4f, 0.2f}, 0.8f);
    }
    for (const Placement& p : city.props) {  // container stacks on the docks
        if (p.kind != PropKind::Container) continue;
        int col, row;
        project(p.position.x, p.position.z, size, &col, &row);
        for (int d = -1; d <= 1; ++d) put(col + d, row, {p.colour.x, p.colour.y, p.colour.z}, 0.9f);
    }
    for (const Building& b : city.buildings) {
        // The half diagonal reaches the corners at any yaw, so the pixel box below encloses the
        // turned footprint. The y of centre and halfSize is world z, and adding r to it gives the
        // top row.
        const float r = glm::length(b.halfSize);
        int c0, r0, c1, r1;
        project(b.centre.x - r, b.centre.y + r, size, &c0, &r0);
        project(b.centre.x + r, b.centre.y - r, size, &c1, &r1);
        const float yaw = -b.yawDeg * 0.017453292f;
        // Taller buildings get darker roofs, up to a height of 90; blue fades less. At 45 the
        // factors are 0.6, 0.6 and 0.625.
        const float tall = std::clamp(b.height / 90.0f, 0.0f, 1.0f);
        const Rgb roof{b.colour.x * (0.75f - 0.3f * tall), b.colour.y * (0.75f - 0.3f * tall), b.colour.z * (0.75f - 0.25f * tall)};
        for (int row = r0; row <= r1; ++row) {
            for (int col = c0; col <= c1; ++col) {
                const float x = -kHalfWorld + (static_cast<float>(col) + 0.5f) * px - b.centre.x;
                const float z = kHalfWorld - (static_cast<float>(row) + 0.5f) * px - b.centre.y;
                // Turns the offset back into the building's own axes, undoing the turn that
                // MeshData::addBox applies for the same yaw. At 90 degrees an offset of 10 along x
                // becomes lz = 10.
                const float lx = x * std::cos(yaw) + z * std::sin(yaw), lz = -x * std::sin(yaw) + z * std::cos(yaw);
                if (std::fabs(lx) <= b.halfSize.x && std::fabs(lz) <= b.halfSize.y) put(col, row, roof, 1.0f);
            }
        }
    }
    for (std::size_t i = 0; i < img.size(); ++i) {
        pic.rgba[i * 4 + 0] = static_cast<std::uint8_t>(std::clamp(img[i].r, 0.0f, 1.0f) * 255.0f + 0.5f);
        pic.rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::clamp(img[i].g, 0.0f, 1.0f) * 255.0f + 0.5f);
        pic.rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::clamp(img[i].b, 0.0f, 1.0f) * 255.0f + 0.5f);
        pic.rgba[i * 4 + 3] = 255;
    }
    return pic;
}

// Red sits in the top byte and alpha in the lowest, so opaque red reads 0xFF0000FF. There is no
// range check: col and row must lie in 0..size - 1.
std::uint32_t MapPicture::pixel(int col, int row) const {
    const std::size_t i = (static_cast<std::size_t>(row) * size + col) * 4;
    return static_cast<std::uint32_t>(rgba[i]) << 24 | static_cast<std::uint32_t>(rgba[i + 1]) << 16 |
        static_cast<std::uint32_t>(rgba[i + 2]) << 8 | rgba[i + 3];
}

bool MapPicture::writePng(const std::string& path) const {
    // The size test comes first, so a picture that was not rendered fails without reaching the
    // encoder. The last argument is the bytes per row, as rows are packed without gaps.
    if (size <= 0 || stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
        engine::logf(engine::LogLevel::Warning, "map picture: cannot write {}", path);
        return false;
    }
    return true;
}

}  // namespace content::city
