/*
 * Keeps merged meshes for a scene's static renderers and lets single members be switched off
 * without merging again. rebuild() gathers the renderers, has them merged and records which run of
 * indices belongs to each. refresh() compares each member's state with the last one seen and, on a
 * change, sends only the runs of active members.
 */
#include "engine/render/StaticBatches.h"

#include "engine/render/Material.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine::render {

void StaticBatches::rebuild(const Scene& scene, bool enabled, float cellSize) {
    m_batches.clear();
    m_index.clear();
    m_scene = &scene;
    std::vector<BatchItem> items;
    std::vector<MeshRenderer*> renderers;
    if (!enabled) return;
    for (MeshRenderer* r : scene.findObjectsOfType<MeshRenderer>()) {
        // A banded form comes and goes with the camera's distance: a batch could not follow it.
        if (!r->object().isStatic() || !r->mesh || !r->material || r->material->transparent || r->banded()) continue;
        // The last value is this renderer's position in renderers, which leads from a batch's
        // members back to it.
        items.push_back({r->mesh, r->material, r->transform().localToWorld(), r->object().layer(), renderers.size()});
        renderers.push_back(r);
    }
    for (auto& b : StaticBatcher::build(items, cellSize)) {
        Batch s;
        s.bounds = b.mesh->bounds();
        // Drawn from the GPU copy alone; switching members sends new indices (see refresh()).
        b.mesh->dropArraysAfterUpload = true;
        // The full list is kept here because refresh() cuts its runs from it, even after the mesh
        // has received a shorter one.
        s.indices = b.mesh->indices;
        std::uint32_t first = 0;
        for (std::size_t m : b.members) {
            // The batch is not pushed yet, so the current size is the index it will get.
            m_index[renderers[m]] = {m_batches.size(), s.members.size()};
            s.members.push_back(renderers[m]->handle<MeshRenderer>());
            s.active.push_back(1);
            // Rounds down to whole triangles: 10 indices count as 9. A wrong count would shift
            // every later run.
            const auto count = static_cast<std::uint32_t>(renderers[m]->mesh->indices.size() / 3 * 3);  // as appended
            s.runs.emplace_back(first, count);
            first += count;
        }
        s.batch = std::move(b);
        m_batches.push_back(std::move(s));
    }
    items.clear();
    // Must come last: the merge and the run lengths above read these arrays.
    for (MeshRenderer* r : renderers)
        if (r->mesh->dropArraysOnceBatched) r->mesh->dropArrays();
}

void StaticBatches::refresh() {
    for (auto& s : m_batches) {
        bool changed = false;
        for (size_t i = 0; i < s.members.size(); ++i) {
            MeshRenderer* r = s.members[i].get();
            char a = (r && !r->destroyed() && r->isActiveAndEnabled()) ? 1 : 0;
            if (a != s.active[i]) {
                s.active[i] = a;
                changed = true;
            }
        }
        // Without a change the mesh is left alone, so nothing is sent again.
        if (!changed) continue;
        std::vector<std::uint32_t> indices;
        Bounds bounds;
        bool any = false;
        for (size_t i = 0; i < s.members.size(); ++i) {
            MeshRenderer* r = s.members[i].get();
            if (!s.active[i] || !r) continue;
            const auto [first, count] = s.runs[i];
            indices.insert(indices.end(), s.indices.begin() + first, s.indices.begin() + first + count);
            const Bounds b = r->worldBounds();
            if (any) {
                bounds.encapsulate(b);
            } else {
                bounds = b;
                any = true;
            }
        }
        s.batch.mesh->replaceIndices(std::move(indices), bounds);
        s.bounds = bounds;
    }
}

void StaticBatches::clear() {
    m_batches.clear();
    m_index.clear();
    m_scene = nullptr;
}

// A switched-off member still counts as contained. The map is keyed by address alone, so the
// handle must also lead back to this same renderer.
bool StaticBatches::contains(const MeshRenderer* r) const {
    auto it = m_index.find(r);
    if (it == m_index.end()) return false;
    return m_batches[it->second.first].members[it->second.second].get() == r;
}

}  // namespace engine::render
