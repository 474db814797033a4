/*
 * Creates six equal square textures under one process-wide id and can fill them by asking a colour
 * function about the direction through each texel. A cube's version combines its own counter with
 * those of its faces, so a version change on one face shows without a call to apply().
 */
#include "engine/render/CubeMap.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <atomic>

namespace engine::render {
namespace {
// Atomic, so cubes created on different threads still get distinct ids.
std::atomic<std::uint64_t> g_nextCubeId{1};
}

CubeMap::CubeMap(int size) : m_size(std::clamp(size, 1, 2048)), m_id(g_nextCubeId++) {
    for (auto& f : m_faces) f = Texture::create(m_size, m_size);
}

std::shared_ptr<CubeMap> CubeMap::fromFunction(int size, const std::function<glm::vec4(const glm::vec3&)>& colorOf) {
    auto cube = create(size);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < cube->size(); ++y)
            for (int x = 0; x < cube->size(); ++x) cube->face(f).setPixel(x, y, colorOf(cube->direction(f, x, y)));
    return cube;
}

glm::vec3 CubeMap::direction(int face, int x, int y) const {
    // The half texel aims at the centre: at size 4, x = 0 gives -0.75 and x = 3 gives 0.75.
    float s = 2.0f * (static_cast<float>(x) + 0.5f) / m_size - 1.0f;
    float t = 2.0f * (static_cast<float>(y) + 0.5f) / m_size - 1.0f;
    glm::vec3 d;
    switch (face) {
        case 0: d = {1, -t, -s}; break;
        case 1: d = {-1, -t, s}; break;
        case 2: d = {s, 1, t}; break;
        case 3: d = {s, -1, -t}; break;
        case 4: d = {s, -t, 1}; break;
        default: d = {-s, -t, -1}; break;
    }
    return glm::normalize(d);
}

std::uint64_t CubeMap::version() const {
    std::uint64_t v = m_version;
    for (const auto& f : m_faces) v += f->version();
    return v;
}

}  // namespace engine::render
