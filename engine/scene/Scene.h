// A set of named objects in a parent/child tree, the components on them, and the per-scene
// systems. Dispatches the component callbacks in creation order and defers destruction to the
// end of the frame. Owned by the SceneManager (or a test); its objects die with it.
#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/SceneSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;

class Scene {
public:
    Scene(SceneHost& host, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    Engine& engine() const { return m_host.engine(); }
    SceneHost& host() const { return m_host; }

    Object& createObject(std::string name, Object* parent = nullptr);
    // Deferred: the object (and its children) stops receiving callbacks now and is freed at the end
    // of the frame, after onDisable/onDestroy. Safe from inside any callback; repeated calls are no-ops.
    void destroy(Object& object);
    void destroy(Component& component);
    // Runs pending destructions now (the engine calls it at the end of each frame).
    void flushDestroyed();

    // Active objects only, not pending destruction. Paths ("AllControl/SteerPad") start at any
    // object named like their first segment.
    Object* find(std::string_view nameOrPath) const;
    Object* findIncludingInactive(std::string_view nameOrPath) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    std::vector<Object*> roots() const;
    size_t objectCount() const { return m_objects.size(); }
    size_t componentCount() const { return m_components.size(); }

    // Found through a per-type list that is rebuilt only when components come or go, so a
    // per-frame lookup does not pay a cast for every component of the city.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const TypedComponent& t : ofType<T>()) {
            if (t.component->destroyed() || (!includeInactive && !t.component->isActiveAndEnabled())) continue;
            return static_cast<T*>(t.cast);
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const TypedComponent& t : ofType<T>()) {
            if (t.component->destroyed() || (!includeInactive && !t.component->isActiveAndEnabled())) continue;
            out.push_back(static_cast<T*>(t.cast));
        }
        return out;
    }

    // Objects whose transform, parent link or layer changed since the last call, each once, in
    // the order of their first change (a moved parent is listed, not its children). False when
    // there were too many to list: treat every object as moved then.
    bool takeMoved(std::vector<Object*>& out);
    // Bumped on every change of a parent link.
    std::uint64_t hierarchyVersion() const { return m_hierarchyVersion; }
    static constexpr size_t kMovedListMax = 1 << 16;

    // Per-scene systems, looked up by type.
    template <class T>
    T* system() const {
        auto it = m_systemIndex.find(typeid(T));
        return it == m_systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        m_systemIndex[typeid(T)] = system.get();
        m_systems.push_back(std::move(system));
        return ref;
    }

    // While a batch is open, new components wait: onCreate/onEnable run, in creation order, when the
    // outermost batch closes. Builders use it so that scene data is set before any callback runs.
    class Batch {
    public:
        explicit Batch(Scene& scene) : m_scene(&scene) { ++scene.m_batchDepth; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Scene* m_scene;
    };
    bool inBatch() const { return m_batchDepth > 0; }

    // The frame passes, called by the Engine in its frame order.
    void runStarts();
    void fixedStep(float dt);
    void update();
    void lateUpdate();
    void gui();
    void applicationPause(bool paused);
    void applicationFocus(bool focused);
    // Collision and trigger dispatch for the physics world: every running component of the object.
    void dispatchCollisionEnter(Object& object, const Collision& collision);
    void dispatchTrigger(Object& object, Object& other, int phase);  // 0 enter, 1 stay, 2 exit

    // Disables and destroys everything (scene unload). The scene is empty afterwards.
    void teardown();

private:
    friend class Object;
    friend class Component;

    struct TypedComponent {
        Component* component;
        void* cast;  // the component as the type looked up
    };
    template <class T>
    const std::vector<TypedComponent>& ofType() const {
        if (m_typeCacheVersion != m_componentsVersion) {
            m_typeCache.clear();
            m_typeCacheVersion = m_componentsVersion;
        }
        auto [it, fresh] = m_typeCache.try_emplace(std::type_index(typeid(T)));
        if (fresh) {
            for (Component* c : m_components) {
                if (auto* t = dynamic_cast<T*>(c)) it->second.push_back({c, t});
            }
        }
        return it->second;
    }

    Object* findImpl(std::string_view nameOrPath, bool includeInactive) const;
    void registerComponent(Component& component);
    void refreshComponent(Component& component);
    void onParentChanged(Object& object);
    void markDestroyed(Object& object);
    template <class Fn>
    void forRunning(Fn&& fn);
    // The per-frame passes run over lists of the components that use them, in creation order.
    struct Pass {
        std::vector<Component*> list;
        std::uint64_t builtAt = ~std::uint64_t{0};
        int depth = 0;
    };
    template <class Fn>
    void runPass(Pass& pass, std::uint8_t idleBit, Fn&& fn);

    SceneHost& m_host;
    std::string m_name;
    std::vector<std::unique_ptr<Object>> m_objects;  // creation order
    std::vector<Component*> m_components;            // creation order
    std::uint64_t m_componentsVersion = 0;           // bumped whenever m_components changes
    std::uint64_t m_passVersion = 0;                 // bumped when components come or go or turn out idle
    std::uint64_t m_freedCount = 0;                  // bumped whenever components are freed
    Pass m_fixedPass, m_updatePass, m_latePass, m_guiPass;
    std::vector<Object*> m_moved;
    std::uint64_t m_moveEpoch = 1;
    bool m_movedOverflow = false;
    std::uint64_t m_hierarchyVersion = 0;
    mutable std::uint64_t m_typeCacheVersion = 0;
    mutable std::unordered_map<std::type_index, std::vector<TypedComponent>> m_typeCache;
    std::vector<Component*> m_pendingStart;
    std::vector<Component*> m_batchPending;
    std::vector<Object*> m_destroyObjects;
    std::vector<Component*> m_destroyComponents;
    std::vector<std::unique_ptr<SceneSystem>> m_systems;
    std::unordered_map<std::type_index, SceneSystem*> m_systemIndex;
    int m_batchDepth = 0;
    bool m_tearingDown = false;
};

}  // namespace engine
