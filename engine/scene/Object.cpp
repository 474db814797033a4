/*
 * Implements a tree node that owns its components and links to its parent and children by plain
 * pointers. Changes to activity or parentage are stored first and then pushed down by
 * refreshSubtree(), which has the scene re-examine every component below. Moves, layer changes and
 * reparenting also go through noteMoved(), which collects changed objects in a list on the scene.
 */
#include "engine/scene/Object.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

Object::Object(Scene& scene, std::string name) : m_scene(scene), m_name(std::move(name)), m_transform(*this) {}

Object::~Object() = default;

void Object::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        logf(LogLevel::Warning, "object '{}': layer {} is outside 0..31, kept {}", m_name, layer, m_layer);
        return;
    }
    if (m_layer != layer) noteMoved();
    m_layer = layer;
}

void Object::noteMoved() {
    // The mark holds the epoch of the last note, so an object enters the list once per epoch
    // however often it moves.
    if (m_movedMark == m_scene.m_moveEpoch) return;
    m_movedMark = m_scene.m_moveEpoch;
    // Nobody took the list for a long while: say so rather than grow without end.
    if (m_scene.m_moved.size() >= Scene::kMovedListMax) {
        m_scene.m_movedOverflow = true;
        return;
    }
    m_scene.m_moved.push_back(this);
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->m_parent) {
        if (!o->m_activeSelf) return false;
    }
    return true;
}

void Object::setActive(bool active) {
    if (m_activeSelf == active) return;
    // Only the object's own flag changes; descendants keep theirs and follow through
    // activeInHierarchy().
    m_activeSelf = active;
    refreshSubtree();
}

void Object::refreshSubtree() {
    // Copy: a callback may add components or children.
    std::vector<Component*> comps;
    for (auto& c : m_components) comps.push_back(c.get());
    for (Component* c : comps) m_scene.refreshComponent(*c);
    // Copied for the same reason as the components: a callback that reparents a child would
    // otherwise upset the loop.
    std::vector<Object*> kids = m_children;
    for (Object* k : kids) k->refreshSubtree();
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == m_parent) return;
    // With B under A, A.setParent(B) finds A among B's ancestors and is refused; a loop would keep
    // the walks up m_parent from ending.
    if (parent && (parent == this || parent->isChildOf(*this))) {
        logf(LogLevel::Warning, "object '{}': parenting to '{}' would make a cycle, refused", m_name, parent->name());
        return;
    }
    if (parent && &parent->m_scene != &m_scene) {
        logf(LogLevel::Warning, "object '{}': parent '{}' is in another scene, refused", m_name, parent->name());
        return;
    }
    // The world pose depends on the parent chain, so it is read before the links change and
    // written back after.
    glm::vec3 worldPos = m_transform.position();
    quat::Quat worldRot = m_transform.rotation();
    glm::vec3 worldScale = m_transform.lossyScale();
    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    noteMoved();
    ++m_scene.m_hierarchyVersion;
    if (parent) parent->m_children.push_back(this);
    if (keepWorld) {
        m_transform.setPosition(worldPos);
        m_transform.setRotation(worldRot);
        glm::vec3 ps = parent ? parent->transform().lossyScale() : glm::vec3(1.0f);
        // Local scale is world scale over the parent's: 6 under a parent of 2 becomes 3. A zero
        // parent axis cannot be divided out, so the world value is used as it is.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        m_transform.setLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    }
    m_scene.onParentChanged(*this);
    // The new ancestors may be active where the old ones were not, or the reverse.
    refreshSubtree();
}

Object* Object::child(std::string_view name) const {
    for (Object* c : m_children) {
        if (c->m_name == name && !c->m_destroyPending) return c;
    }
    return nullptr;
}

// Walks one name per slash through direct children: "a/b" takes child a, then its child b. Empty
// parts are skipped, so "a//b" finds the same object, while "" or "/" never leaves this object and
// gives null.
Object* Object::findChild(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        cur = head.empty() ? cur : cur->child(head);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(cur == this ? nullptr : cur);
}

Object* Object::findDescendant(std::string_view name) const {
    for (Object* c : m_children) {
        // Skips the whole subtree of a child awaiting destruction. The search goes depth first, so
        // a deep match under an earlier child wins over a later direct child.
        if (c->m_destroyPending) continue;
        if (c->m_name == name) return c;
        if (Object* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

bool Object::isChildOf(const Object& ancestor) const {
    for (const Object* o = m_parent; o; o = o->m_parent) {
        if (o == &ancestor) return true;
    }
    return false;
}

void Object::destroy() { m_scene.destroy(*this); }

void Object::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The back pointer is set and ownership taken before the scene hears of the component, since
    // registration may use its object. The raw pointer is taken earlier because the move empties
    // the unique_ptr.
    c->m_object = this;
    m_components.push_back(std::move(component));
    m_scene.registerComponent(*c);
}

}  // namespace engine
