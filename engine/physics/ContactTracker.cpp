/*
 * Compares the pairs touching after a step with those of the step before and calls the scene back
 * about the difference. dispatch first collects every event, then stores the new pairs, and only
 * then lets callBack run game code, which may destroy objects. Solid pairs get an enter only;
 * trigger pairs get enter, stay and exit, each sent to both objects.
 */
#include "engine/physics/ContactTracker.h"

#include "engine/base/Handle.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine::physics {

using detail::Entry;
using detail::entryOf;
using detail::gl;

// The pairs touching after this step (a contact closer than 1 cm), keyed by their ids in order.
std::map<ContactTracker::PairKey, ContactTracker::Pair> ContactTracker::touchingPairs(btCollisionDispatcher& dispatcher) {
    std::map<PairKey, Pair> now;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool touchingNow = false;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            if (m->getContactPoint(k).getDistance() < 0.01f) {
                touchingNow = true;
                break;
            }
        }
        // Bullet keeps a manifold while two objects are merely near each other, so having one
        // doesn't mean they touch.
        if (!touchingNow) continue;
        Entry* a = entryOf(m->getBody0());
        Entry* b = entryOf(m->getBody1());
        if (!a || !b) continue;
        // Bullet may list the bodies in either order. Ids 7 and 3 become key {3, 7} with entry 3
        // as a, so a pair has the same key on every step.
        bool swap = a->id > b->id;
        PairKey key{swap ? b->id : a->id, swap ? a->id : b->id};
        auto& p = now[key];
        p.a = swap ? b : a;
        p.b = swap ? a : b;
        p.manifolds.push_back(m);
    }
    return now;
}

void ContactTracker::dispatch(btCollisionDispatcher& dispatcher, const Entries& entries, Scene& scene) {
    std::map<PairKey, Pair> now = touchingPairs(dispatcher);
    std::map<PairKey, int> next;
    std::vector<Enter> enters;
    std::vector<TriggerEvent> triggerEvents;
    for (auto& [key, p] : now) {
        bool trigger = p.a->isTrigger() || p.b->isTrigger();
        next[key] = trigger ? 1 : 0;
        bool isNew = !m_touching.count(key);
        if (trigger) {
            int phase = isNew ? 0 : 1;
            triggerEvents.push_back({p.a->object->handle(), p.b->object->handle(), phase});
            triggerEvents.push_back({p.b->object->handle(), p.a->object->handle(), phase});
            continue;
        }
        // A solid pair that was already touching brings no further event.
        if (!isNew) continue;
        // The Collision is built now, while entries and manifolds are still valid, and once per
        // side because normal and velocity depend on who is self.
        enters.push_back({p.a->object, makeCollision(*p.a, *p.b, p.manifolds)});
        enters.push_back({p.b->object, makeCollision(*p.b, *p.a, p.manifolds)});
    }
    for (auto& [key, kind] : m_touching) {
        if (kind != 1 || next.count(key)) continue;
        auto ea = entries.find(key.a);
        auto eb = entries.find(key.b);
        // Last step's pairs are stored as ids, not pointers, because an entry may have been
        // removed since. Then there is no exit event.
        if (ea == entries.end() || eb == entries.end()) continue;
        triggerEvents.push_back({ea->second->object->handle(), eb->second->object->handle(), 2});
        triggerEvents.push_back({eb->second->object->handle(), ea->second->object->handle(), 2});
    }
    // Done before the callbacks, so the stored pairs are already this step's when game code runs.
    m_touching.swap(next);
    callBack(scene, enters, triggerEvents);
}

void ContactTracker::callBack(Scene& scene, const std::vector<Enter>& enters, const std::vector<TriggerEvent>& triggers) {
    // Handles: a callback may destroy either party before its turn comes.
    std::vector<Handle<Object>> enterTargets;
    // All handles are taken before the first callback, while the raw target pointers are still
    // good.
    enterTargets.reserve(enters.size());
    for (auto& pe : enters) enterTargets.push_back(pe.target->handle());
    for (size_t i = 0; i < enters.size(); ++i) {
        Object* t = enterTargets[i].get();
        if (!t || t->destroyed() || !enters[i].collision.other || enters[i].collision.other->destroyed()) continue;
        scene.dispatchCollisionEnter(*t, enters[i].collision);
    }
    for (auto& te : triggers) {
        Object* t = te.target.get();
        Object* o = te.other.get();
        if (t && o && !t->destroyed() && !o->destroyed()) scene.dispatchTrigger(*t, *o, te.phase);
    }
}

Collision ContactTracker::makeCollision(const Entry& self, const Entry& other,
                                        const std::vector<const btPersistentManifold*>& ms) {
    Collision c;
    c.other = other.object;
    c.otherBody = other.body;
    c.otherTag = other.object->tag();
    c.otherLayer = other.object->layer();
    glm::vec3 relSum(0.0f);
    int count = 0;
    for (const btPersistentManifold* m : ms) {
        // Checked for each manifold, since the body order can differ. It flips the normal so that
        // it points towards self.
        bool selfIsA = entryOf(m->getBody0()) == &self;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // The same limit as in touchingPairs, so points that did not make the pair touch don't
            // count here either.
            if (pt.getDistance() >= 0.01f) continue;
            ContactPoint cp;
            glm::vec3 pa = gl(pt.getPositionWorldOnA()), pb = gl(pt.getPositionWorldOnB());
            cp.point = (pa + pb) * 0.5f;
            glm::vec3 nOnB = gl(pt.m_normalWorldOnB);  // from B towards A
            cp.normal = selfIsA ? nOnB : -nOnB;
            cp.separation = pt.getDistance();
            c.impulse += pt.getAppliedImpulse();
            // velocityAt uses the velocities stored in the entry, not the Bullet body's, which the
            // solver has already changed.
            relSum += self.velocityAt(cp.point) - other.velocityAt(cp.point);
            ++count;
            c.contacts.push_back(cp);
        }
    }
    // The velocity is an average over the contacts while the impulse is a sum: (0,-4,0) and
    // (0,-6,0) give (0,-5,0) and a speed of 5.
    if (count > 0) c.relativeVelocity = relSum / static_cast<float>(count);
    c.relativeSpeed = glm::length(c.relativeVelocity);
    return c;
}

}  // namespace engine::physics
