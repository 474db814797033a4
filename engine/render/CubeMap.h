// Six square faces (+x, -x, +y, -y, +z, -z) for reflections; each face is a Texture with CPU access.
// Built in code (a sky gradient) or from images; the renderer uploads it with its first use.
// Shared by materials through std::shared_ptr.
#pragma once

#include "engine/render/Texture.h"

#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <memory>

namespace engine::render {

class CubeMap {
public:
    explicit CubeMap(int size);
    static std::shared_ptr<CubeMap> create(int size) { return std::make_shared<CubeMap>(size); }
    // Fills every face from a function of the unit world direction through each texel.
    static std::shared_ptr<CubeMap> fromFunction(int size, const std::function<glm::vec4(const glm::vec3&)>& colorOf);

    int size() const { return m_size; }
    Texture& face(int index) { return *m_faces[static_cast<size_t>(index) % 6]; }
    const Texture& face(int index) const { return *m_faces[static_cast<size_t>(index) % 6]; }
    // Unit direction through texel centre (x, y) of a face, in GL's cube-map convention.
    glm::vec3 direction(int face, int x, int y) const;
    void apply() { ++m_version; }

    std::uint64_t id() const { return m_id; }
    std::uint64_t version() const;

private:
    int m_size;
    std::array<std::shared_ptr<Texture>, 6> m_faces;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
};

using CubeMapPtr = std::shared_ptr<CubeMap>;

}  // namespace engine::render
