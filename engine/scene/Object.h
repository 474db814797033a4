// A named thing in a scene: transform, tag, layer, active flag, parent/children and components.
// Owned by its Scene (destroy through Scene::destroy or Object::destroy); children are destroyed
// with their parent. Keep Handle<Object> across frames, not raw pointers.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Scene;

class Object {
public:
    Object(Scene& scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    // 0..31; out-of-range values are refused with a log line.
    int layer() const { return m_layer; }
    void setLayer(int layer);
    // Static objects never move after the scene is built; the renderer may merge them.
    bool isStatic() const { return m_static; }
    void setStatic(bool s) { m_static = s; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    // Fires onEnable/onDisable (and a first onCreate) on every component whose state changes.
    void setActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Object* parent() const { return m_parent; }
    // keepWorld: the world pose stays as it is (the local pose is recomputed).
    void setParent(Object* parent, bool keepWorld = true);
    const std::vector<Object*>& children() const { return m_children; }
    Object* child(std::string_view name) const;
    // "a/b/c" below this object.
    Object* findChild(std::string_view path) const;
    // Depth-first search of the whole subtree (this object excluded).
    Object* findDescendant(std::string_view name) const;
    bool isChildOf(const Object& ancestor) const;

    Scene& scene() const { return m_scene; }
    Handle<Object> handle() { return Handle<Object>(this, m_life); }
    bool destroyed() const { return m_destroyPending; }
    void destroy();

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Object* c : m_children) {
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Object* o = this; o; o = o->m_parent) {
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Lists the object with its scene as moved (Scene::takeMoved); its transform calls it.
    void noteMoved();

private:
    friend class Scene;
    friend class Component;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Object* c : m_children) c->template collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> component);
    void refreshSubtree();

    Scene& m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_static = false;
    bool m_activeSelf = true;
    bool m_destroyPending = false;
    std::uint64_t m_movedMark = 0;  // the scene's move epoch it was last listed in
    Transform m_transform;
    Object* m_parent = nullptr;
    std::vector<Object*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    LifeTokenPtr m_life = std::make_shared<LifeToken>();
};

}  // namespace engine
