/*
 * Sorts items into groups by look, layer and grid cell, then appends each group's meshes into as
 * few world-space meshes as the vertex limit allows. Materials are numbered in the order first
 * met, and that number is part of the group key. Members are listed in the order their meshes were
 * appended, which callers can use to find each one's share of the indices.
 */
#include "engine/render/StaticBatcher.h"

#include <cmath>
#include <map>
#include <tuple>

namespace engine::render {
namespace {

// Builders often give every object its own Material with the same values; those still merge.
bool sameLook(const Material& a, const Material& b) {
    return a.color == b.color && a.texture == b.texture && a.renderTexture == b.renderTexture && a.textureScale == b.textureScale &&
        a.textureOffset == b.textureOffset && a.vertexColor == b.vertexColor && a.lit == b.lit &&
        a.transparent == b.transparent && a.doubleSided == b.doubleSided && a.fog == b.fog &&
        a.reflection == b.reflection && a.reflectionStrength == b.reflectionStrength && a.specular == b.specular &&
        a.facesCamera == b.facesCamera && a.distanceFade == b.distanceFade && a.fadeStart == b.fadeStart && a.fadeLength == b.fadeLength;
}

}  // namespace

std::vector<StaticBatch> StaticBatcher::build(const std::vector<BatchItem>& items, float cellSize,
                                              std::size_t maxVertices) {
    using Key = std::tuple<std::size_t, int, int, int>;  // look, layer, cell x, cell z
    std::vector<const Material*> looks;
    std::map<Key, std::vector<const BatchItem*>> groups;  // ordered: the same scene gives the same batches
    if (cellSize <= 0.0f) cellSize = 100.0f;
    for (const auto& it : items) {
        if (!it.mesh || !it.material || it.mesh->indices.empty()) continue;
        // The centre of the world bounds picks the cell, so an object across a border goes whole
        // into one cell.
        glm::vec3 c = it.mesh->bounds().transformed(it.localToWorld).center();
        std::size_t look = 0;
        while (look < looks.size() && !sameLook(*looks[look], *it.material)) ++look;
        if (look == looks.size()) looks.push_back(it.material.get());
        // floor keeps cells even across zero: with 100 m cells, x = -30 gives -1 and x = 30 gives
        // 0, where a bare cast would give 0 for both.
        Key k{look, it.layer, static_cast<int>(std::floor(c.x / cellSize)),
              static_cast<int>(std::floor(c.z / cellSize))};
        groups[k].push_back(&it);
    }
    std::vector<StaticBatch> out;
    for (auto& [key, members] : groups) {
        StaticBatch batch;
        for (const BatchItem* it : members) {
            // With a limit of 1000, meshes of 600, 300 and 200 vertices give batches of 900 and
            // 200. A single mesh above the limit still gets a batch of its own.
            if (!batch.mesh || batch.mesh->positions.size() + it->mesh->positions.size() > maxVertices) {
                if (batch.mesh) {
                    batch.mesh->markChanged();
                    out.push_back(std::move(batch));
                    batch = {};
                }
                batch.material = it->material;
                batch.layer = it->layer;
                batch.mesh = Mesh::create();
            }
            batch.mesh->append(*it->mesh, it->localToWorld);
            batch.members.push_back(it->member);
        }
        if (batch.mesh) {
            batch.mesh->markChanged();
            out.push_back(std::move(batch));
        }
    }
    return out;
}

}  // namespace engine::render
