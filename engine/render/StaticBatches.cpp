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
        if (!r->object().isStatic() || !r->mesh || !r->material || r->material->transparent) continue;
        items.push_back({r->mesh, r->material, r->transform().localToWorld(), r->object().layer(), renderers.size()});
        renderers.push_back(r);
    }
    for (auto& b : StaticBatcher::build(items, cellSize)) {
        Batch s;
        s.bounds = b.mesh->bounds();
        // Drawn from the GPU copy alone; a change re-merges from the members.
        b.mesh->dropArraysAfterUpload = true;
        for (std::size_t m : b.members) {
            m_index[renderers[m]] = {m_batches.size(), s.members.size()};
            s.members.push_back(renderers[m]->handle<MeshRenderer>());
            s.active.push_back(1);
        }
        s.batch = std::move(b);
        m_batches.push_back(std::move(s));
    }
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
        if (!changed) continue;
        auto mesh = Mesh::create();
        mesh->dropArraysAfterUpload = true;
        for (size_t i = 0; i < s.members.size(); ++i) {
            MeshRenderer* r = s.members[i].get();
            if (s.active[i] && r && r->mesh) mesh->append(*r->mesh, r->transform().localToWorld());
        }
        mesh->markChanged();
        s.batch.mesh = mesh;
        s.bounds = mesh->bounds();
    }
}

void StaticBatches::clear() {
    m_batches.clear();
    m_index.clear();
    m_scene = nullptr;
}

bool StaticBatches::contains(const MeshRenderer* r) const {
    auto it = m_index.find(r);
    if (it == m_index.end()) return false;
    return m_batches[it->second.first].members[it->second.second].get() == r;
}

}  // namespace engine::render
