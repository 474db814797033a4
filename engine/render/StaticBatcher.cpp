#include "engine/render/StaticBatcher.h"

#include <cmath>
#include <map>
#include <tuple>

namespace engine::render {

std::vector<StaticBatch> StaticBatcher::build(const std::vector<BatchItem>& items, float cellSize,
                                              std::size_t maxVertices) {
    using Key = std::tuple<const Material*, int, int, int>;
    std::map<Key, std::vector<const BatchItem*>> groups;  // ordered: the same scene gives the same batches
    if (cellSize <= 0.0f) cellSize = 100.0f;
    for (const auto& it : items) {
        if (!it.mesh || !it.material || it.mesh->indices.empty()) continue;
        glm::vec3 c = it.mesh->bounds().transformed(it.localToWorld).center();
        Key k{it.material.get(), it.layer, static_cast<int>(std::floor(c.x / cellSize)),
              static_cast<int>(std::floor(c.z / cellSize))};
        groups[k].push_back(&it);
    }
    std::vector<StaticBatch> out;
    for (auto& [key, members] : groups) {
        StaticBatch batch;
        for (const BatchItem* it : members) {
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
