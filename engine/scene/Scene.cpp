/*
 * Carries a scene's objects and components from creation to release, runs the callback passes and
 * answers lookups by name and tag. A registered component goes through refreshComponent, which
 * calls onCreate once, then onEnable, and queues it for runStarts; the update passes skip it until
 * runStarts has set m_started. The destroy calls only mark and queue, and flushDestroyed later
 * runs the final callbacks and frees the memory. Version counters tell the cached component lists
 * when they are stale.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Scheduler.h"
#include "engine/scene/SequenceRunner.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

Scene::Scene(SceneHost& host, std::string name) : m_host(host), m_name(std::move(name)) {}

Scene::~Scene() {
    // Must come before the systems go, because flushDestroyed reports each dying object to them.
    teardown();
    m_systemIndex.clear();
    m_systems.clear();
}

Scene::Batch::~Batch() {
    // Only the outermost batch wakes anything: closing an inner one takes the depth from 2 to 1
    // and returns.
    if (--m_scene->m_batchDepth > 0) return;
    // Objects made in the batch come alive together, in creation order.
    std::vector<Component*> pending;
    // The list is moved out first because an onCreate below may open a batch of its own, which
    // fills and drains m_batchPending again.
    pending.swap(m_scene->m_batchPending);
    for (Component* c : pending) m_scene->refreshComponent(*c);
}

Object& Scene::createObject(std::string name, Object* parent) {
    m_objects.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *m_objects.back();
    if (parent) o.setParent(parent, false);
    return o;
}

void Scene::registerComponent(Component& c) {
    m_components.push_back(&c);
    ++m_componentsVersion;
    ++m_passVersion;
    if (m_batchDepth > 0) {
        m_batchPending.push_back(&c);
        return;
    }
    refreshComponent(c);
}

// Brings a component's callbacks in line with its enabled flag and its object's active state.
// Calling it again with nothing changed fires no callback. While a batch is open it does nothing.
void Scene::refreshComponent(Component& c) {
    if (c.m_destroyPending || m_batchDepth > 0) return;
    bool active = c.object().activeInHierarchy() && !c.object().destroyed();
    // A component on an inactive object stays uncreated until a refresh finds the object active.
    if (!c.m_created) {
        if (!active) return;
        c.m_created = true;
        c.onCreate();
        if (c.m_destroyPending) return;
        // onCreate may have deactivated or destroyed the object, so the earlier answer can't be
        // reused.
        active = c.object().activeInHierarchy() && !c.object().destroyed();
    }
    bool want = active && c.m_enabled;
    if (want && !c.m_running) {
        // Set before onEnable, so that a refresh triggered from inside the callback doesn't enable
        // the component twice.
        c.m_running = true;
        // m_startQueued keeps a component that is disabled and enabled again before runStarts from
        // being queued twice.
        if (!c.m_started && !c.m_startQueued) {
            c.m_startQueued = true;
            m_pendingStart.push_back(&c);
        }
        c.onEnable();
    } else if (!want && c.m_running) {
        c.m_running = false;
        c.onDisable();
    }
    // Depends on the object, not on m_enabled: disabling just the component leaves its sequences
    // running.
    if (!active) m_host.sequences().stopAll(&c);
}

void Scene::onParentChanged(Object&) {}

bool Scene::takeMoved(std::vector<Object*>& out) {
    out.clear();
    // The caller's emptied buffer becomes the new m_moved, so its capacity is reused between
    // calls.
    out.swap(m_moved);
    // Makes the marks stored in the objects stale, so each can be listed again.
    ++m_moveEpoch;
    const bool complete = !m_movedOverflow;
    m_movedOverflow = false;
    return complete;
}

void Scene::destroy(Object& object) {
    if (object.m_destroyPending) return;
    markDestroyed(object);
    m_destroyObjects.push_back(&object);
}

void Scene::markDestroyed(Object& object) {
    object.m_destroyPending = true;
    // The components are marked along with their object, so passes skip them at once and a later
    // destroy of one of them returns early.
    for (auto& c : object.m_components) c->m_destroyPending = true;
    for (Object* child : object.m_children) markDestroyed(*child);
}

void Scene::destroy(Component& component) {
    if (component.m_destroyPending) return;
    component.m_destroyPending = true;
    m_destroyComponents.push_back(&component);
}

void Scene::flushDestroyed() {
    // onDisable/onDestroy may destroy more; loop until nothing is left.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        std::vector<Component*> comps;
        comps.swap(m_destroyComponents);
        std::vector<Object*> objs;
        objs.swap(m_destroyObjects);

        std::vector<Object*> dying;  // every object of the subtrees, parents first
        std::unordered_set<Object*> seen;
        auto collect = [&](auto& self, Object* o) -> void {
            // A child queued before its parent is reached twice, once by itself and once through
            // the parent.
            if (!seen.insert(o).second) return;
            dying.push_back(o);
            for (Object* ch : o->m_children) self(self, ch);
        };
        for (Object* o : objs) collect(collect, o);
        for (Object* o : dying) {
            for (auto& c : o->m_components) comps.push_back(c.get());
        }
        std::unordered_set<Component*> seenComps;
        // A component destroyed on its own whose object then dies too is in the list twice.
        std::erase_if(comps, [&](Component* c) { return !seenComps.insert(c).second || c->m_destroyedCalled; });
        // Every onDisable of this round runs before the first onDestroy.
        for (Component* c : comps) {
            if (c->m_running) {
                c->m_running = false;
                c->onDisable();
            }
        }
        for (Component* c : comps) {
            c->m_destroyedCalled = true;
            // A component that was never woken gets no onDestroy, matching the onCreate it never
            // had.
            if (c->m_created) c->onDestroy();
            m_host.scheduler().cancelAll(c);
            m_host.sequences().stopAll(c);
        }
        // The raw pointer lists are purged while the components still exist, since the predicates
        // read their flags.
        std::erase_if(m_components, [](Component* c) { return c->m_destroyPending && c->m_destroyedCalled; });
        ++m_componentsVersion;
        ++m_passVersion;
        // Ends a pass that is under way further up the call stack, as its list may hold the
        // pointers freed below.
        ++m_freedCount;
        std::erase_if(m_pendingStart, [](Component* c) { return c->m_destroyPending; });
        std::erase_if(m_batchPending, [](Component* c) { return c->m_destroyPending; });
        // Components destroyed on their own (their object lives on).
        for (Component* c : comps) {
            Object& o = c->object();
            // The components of a dying object are released with it.
            if (o.m_destroyPending) continue;
            std::erase_if(o.m_components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        for (Object* o : dying) {
            for (auto& sys : m_systems) sys->onObjectDestroyed(*o);
        }
        // Unlink the roots of the dying subtrees from living parents, then free them.
        for (Object* o : objs) {
            if (o->m_parent && !o->m_parent->m_destroyPending) std::erase(o->m_parent->m_children, o);
        }
        std::erase_if(m_moved, [](const Object* o) { return o->m_destroyPending; });
        std::erase_if(m_objects, [](const std::unique_ptr<Object>& o) { return o->m_destroyPending; });
    }
}

// For "AllControl/SteerPad" the slash is at 10, so head is "AllControl" and findChild gets
// "SteerPad". If that fails or the hit is inactive, the search goes on with the next object named
// like the head.
Object* Scene::findImpl(std::string_view nameOrPath, bool includeInactive) const {
    size_t slash = nameOrPath.find('/');
    std::string_view head = nameOrPath.substr(0, slash);
    for (const auto& o : m_objects) {
        if (o->m_destroyPending || o->name() != head) continue;
        Object* hit = slash == std::string_view::npos ? o.get() : o->findChild(nameOrPath.substr(slash + 1));
        if (hit && (includeInactive || hit->activeInHierarchy())) return hit;
    }
    return nullptr;
}

Object* Scene::find(std::string_view nameOrPath) const { return findImpl(nameOrPath, false); }

Object* Scene::findIncludingInactive(std::string_view nameOrPath) const { return findImpl(nameOrPath, true); }

Object* Scene::findWithTag(std::string_view tag) const {
    for (const auto& o : m_objects) {
        if (!o->m_destroyPending && o->tag() == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<Object*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (const auto& o : m_objects) {
        if (!o->m_destroyPending && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
    }
    return out;
}

std::vector<Object*> Scene::roots() const {
    std::vector<Object*> out;
    for (const auto& o : m_objects) {
        // Inactive roots are included, unlike in the tag lookups.
        if (!o->m_parent && !o->m_destroyPending) out.push_back(o.get());
    }
    return out;
}

template <class Fn>
void Scene::forRunning(Fn&& fn) {
    // Index loop over a length fixed at the start: components added by a callback wait for the next pass.
    const size_t n = m_components.size();
    // The second bound matters when a callback shrinks the list.
    for (size_t i = 0; i < n && i < m_components.size(); ++i) {
        Component* c = m_components[i];
        if (c->m_running && c->m_started && !c->m_destroyPending) fn(*c);
    }
}

template <class Fn>
void Scene::runPass(Pass& pass, std::uint8_t idleBit, Fn&& fn) {
    if (pass.depth > 0) {  // a pass run from inside itself: the plain walk, the list is in use
        forRunning([&](Component& c) {
            if (!(c.m_idle & idleBit)) fn(c);
        });
        return;
    }
    // The list is filtered by idle bit only. Running and started are tested at each call, so
    // enabling or disabling a component needs no rebuild. builtAt starts at the largest value,
    // which forces the first build.
    if (pass.builtAt != m_passVersion) {
        pass.list.clear();
        for (Component* c : m_components) {
            if (!(c->m_idle & idleBit)) pass.list.push_back(c);
        }
        pass.builtAt = m_passVersion;
    }
    // Components added by a callback wait for the next pass (the list is rebuilt then); a callback
    // that frees components (a scene torn down) ends the pass, the list may point at them.
    ++pass.depth;
    const std::uint64_t freed = m_freedCount;
    for (size_t i = 0; i < pass.list.size() && m_freedCount == freed; ++i) {
        Component* c = pass.list[i];
        if (c->m_running && c->m_started && !c->m_destroyPending) fn(*c);
    }
    --pass.depth;
}

void Scene::runStarts() {
    // Components enabled by an onStart are queued again and start within this same call.
    while (!m_pendingStart.empty()) {
        std::vector<Component*> batch;
        batch.swap(m_pendingStart);
        for (Component* c : batch) {
            // Cleared even when the start is skipped, so that refreshComponent can queue a
            // disabled component at its next enable.
            c->m_startQueued = false;
            if (c->m_destroyPending || c->m_started) continue;
            if (!c->m_running) continue;  // starts when next enabled
            c->m_started = true;
            c->onStart();
        }
    }
}

void Scene::fixedStep(float dt) {
    runStarts();
    // Systems step first, so onFixedUpdate sees their state after this step.
    for (auto& sys : m_systems) sys->fixedStep(dt);
    runPass(m_fixedPass, Component::kIdleFixed, [](Component& c) { c.onFixedUpdate(); });
}

void Scene::update() {
    runStarts();
    runPass(m_updatePass, Component::kIdleUpdate, [](Component& c) { c.onUpdate(); });
}

void Scene::lateUpdate() {
    // No runStarts here: a component enabled during update gets its first onLateUpdate only after
    // a later runStarts.
    runPass(m_latePass, Component::kIdleLate, [](Component& c) { c.onLateUpdate(); });
}

void Scene::gui() {
    runPass(m_guiPass, Component::kIdleGui, [](Component& c) { c.onGui(); });
}

void Scene::applicationPause(bool paused) {
    forRunning([paused](Component& c) { c.onApplicationPause(paused); });
}

void Scene::applicationFocus(bool focused) {
    forRunning([focused](Component& c) { c.onApplicationFocus(focused); });
}

void Scene::dispatchCollisionEnter(Object& object, const Collision& collision) {
    if (object.m_destroyPending) return;
    // Works on a copy, because a callback may add components to the object and reallocate its
    // vector. m_started isn't checked, so a collision can arrive before onStart.
    std::vector<Component*> comps;
    for (auto& c : object.m_components) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->m_running && !c->m_destroyPending) c->onCollisionEnter(collision);
    }
}

void Scene::dispatchTrigger(Object& object, Object& other, int phase) {
    if (object.m_destroyPending) return;
    std::vector<Component*> comps;
    for (auto& c : object.m_components) comps.push_back(c.get());
    for (Component* c : comps) {
        if (!c->m_running || c->m_destroyPending) continue;
        // Any phase other than 0 or 1 is delivered as an exit.
        if (phase == 0)
            c->onTriggerEnter(other);
        else if (phase == 1)
            c->onTriggerStay(other);
        else
            c->onTriggerExit(other);
    }
}

void Scene::teardown() {
    // Stops a callback run by the flush from starting a second teardown.
    if (m_tearingDown) return;
    m_tearingDown = true;
    for (const auto& o : m_objects) {
        // Roots are enough, since destroy marks the whole subtree and flushDestroyed collects it.
        if (!o->m_parent) destroy(*o);
    }
    flushDestroyed();
    m_objects.clear();
    m_moved.clear();
    m_components.clear();
    // The typed lookups and pass lists still hold old pointers; the new versions make them rebuild
    // before their next use.
    ++m_componentsVersion;
    ++m_passVersion;
    ++m_freedCount;
    m_pendingStart.clear();
    // A batch still open at this point finds nothing to wake when it closes, which SceneManager
    // relies on when it drops a background scene.
    m_batchPending.clear();
    m_tearingDown = false;
}

}  // namespace engine
