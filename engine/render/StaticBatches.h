// The static batches of the scene being drawn: static opaque renderers merged by StaticBatcher,
// each batch knowing its members so that scenery switched on or off re-merges only its batch.
// Owned by the Renderer; rebuilt when the scene changes.
#pragma once

#include "engine/base/Handle.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatcher.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Scene;
}

namespace engine::render {

class StaticBatches {
public:
    struct Batch {
        StaticBatch batch;
        Bounds bounds;
        std::vector<Handle<MeshRenderer>> members;
        std::vector<char> active;
        // Every member's indices into the merged vertices, first to last, and each member's run of
        // them: switching members on or off sends new indices only, so members need not keep theirs.
        std::vector<std::uint32_t> indices;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // first, count
    };

    // enabled false: no batches (every static renderer is its own draw), scene still remembered.
    void rebuild(const Scene& scene, bool enabled, float cellSize);
    void refresh();
    void clear();
    bool contains(const MeshRenderer* r) const;
    // The scene the batches were built for (null: none).
    const Scene* scene() const { return m_scene; }
    const std::vector<Batch>& batches() const { return m_batches; }

private:
    const Scene* m_scene = nullptr;
    std::vector<Batch> m_batches;
    std::unordered_map<const MeshRenderer*, std::pair<std::size_t, std::size_t>> m_index;  // batch, member
};

}  // namespace engine::render
