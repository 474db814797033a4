// Merges static renderers into world-space meshes, one per look (equal material values), layer and
// grid cell, so a city of thousands of static objects is a few dozen draw calls that still cull.
// Pure CPU work (no GL); the Renderer owns the batches it builds.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <vector>

namespace engine::render {

struct BatchItem {
    MeshPtr mesh;
    MaterialPtr material;
    glm::mat4 localToWorld{1.0f};
    int layer = 0;
    std::size_t member = 0;  // caller's index, reported back per batch
};

struct StaticBatch {
    MaterialPtr material;
    int layer = 0;
    MeshPtr mesh;                      // world space
    std::vector<std::size_t> members;  // BatchItem::member of what went in
};

class StaticBatcher {
public:
    // cellSize in m: the grid that keeps batches small enough to cull; maxVertices splits big cells.
    static std::vector<StaticBatch> build(const std::vector<BatchItem>& items, float cellSize = 100.0f,
                                          std::size_t maxVertices = 1u << 20);
};

}  // namespace engine::render
