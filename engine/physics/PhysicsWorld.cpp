/*
 * Mirrors a scene's colliders, triggers and rigid bodies into a Bullet world and writes the
 * simulated poses back. Component changes are queued by object, and the next sync rebuilds the
 * queued objects' entries, then pushes moved transforms into Bullet. A step records start poses,
 * syncs, applies drag, runs the listeners, simulates, writes poses back and then dispatches
 * contacts. Casts sync first as well, but can skip the pose walk. The id, object and reach tables
 * refer to the same entries, so entries are created through newEntry and taken out through
 * removeEntry, which keeps Bullet's raw pointers from outliving them.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/physics/CastQueries.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/PhysicsStepListener.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeBuilder.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/StepPoses.h"

#include <btBulletDynamicsCommon.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace engine::physics {

using detail::bt;
using detail::Entry;
using detail::entryOf;
using detail::finite;
using detail::gl;
using detail::Kind;

namespace {

// Changes whenever the object's or any ancestor's transform (or the chain itself) changes.
std::uint64_t poseStamp(const Object& o) {
    // Each link mixes in a transform version and the object's address, so reparenting changes the
    // stamp even if the versions happen to match. Stamps are compared for equality with the one
    // stored in an entry; their size or order means nothing.
    std::uint64_t h = 1469598103934665603ull;
    for (const Object* p = &o; p; p = p->parent()) {
        h = (h ^ p->transform().version()) * 1099511628211ull;
        h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
    }
    return h;
}

// The first component of type T that is active and enabled, or null. A disabled RigidBody
// therefore counts as no body when ownership of colliders is worked out.
template <class T>
T* running(const Object& o) {
    for (T* c : o.getComponents<T>()) {
        if (c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

// Triggers also see kinematic bodies, which Bullet alone skips.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // Bullet's own test is bypassed when a trigger is involved and at least one side belongs to a
    // body. A kinematic body entering a static trigger passes here because the body entry has a
    // bodyOwner; other pairs take the normal Bullet test.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        Entry* ea = entryOf(a);
        Entry* eb = entryOf(b);
        if (ea && eb && (ea->isTrigger() || eb->isTrigger()) && (ea->bodyOwner || eb->bodyOwner)) return true;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

}  // namespace

namespace {
// Layers, the collision matrix, pairs where neither side moves in response (static or kinematic
// solids: a kinematic cone resting on the road mesh would otherwise pay the mesh test every step)
// and a body's own parts.
class PairFilter : public btOverlapFilterCallback {
public:
    // Keeps a pointer to the matrix rather than a copy, so edits to the matrix apply to the next
    // pair test. The array must outlive the filter.
    explicit PairFilter(const std::uint32_t* matrix) : m_matrix(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Entry* a = entryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        Entry* b = entryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        // A kinematic body counts as fixed and a dynamic one does not; entries without a rigid
        // body count when they are static colliders. Triggers are exempt, or a trigger resting
        // among static things would be judged like a wall.
        auto fixedSolid = [](const Entry* e) {
            if (e->isTrigger()) return false;
            const btRigidBody* rb = e->rigid();
            return rb ? rb->isKinematicObject() : e->isStatic();
        };
        if (fixedSolid(a) && fixedSolid(b)) return false;
        // Two triggers meet only when one rides on a body: a car's sensor entering a zone.
        if (a->isTrigger() && b->isTrigger() && !a->bodyOwner == !b->bodyOwner) return false;
        // A body's entry and the triggers riding on it share the same bodyOwner, so a car never
        // meets its own sensors.
        if (a->bodyOwner && a->bodyOwner == b->bodyOwner) return false;
        // One row is enough because setLayersCollide writes both directions. With a on layer 3 and
        // b on layer 8, this tests bit 8 of row 3.
        return (m_matrix[a->layer] & layerBit(b->layer)) != 0;
    }

private:
    const std::uint32_t* m_matrix;
};
}  // namespace

// Member order matters: the dispatcher takes the config, and the world takes pointers to the
// dispatcher, broadphase, solver and config, so those are declared before it. Entries come later
// still, and the destructor empties them while the world is alive.
struct PhysicsWorld::Impl {
    Scene& scene;
    std::uint32_t matrix[kLayerCount];
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter{matrix};

    std::map<std::uint64_t, std::unique_ptr<Entry>> entries;  // by id: a stable, repeatable order
    // Entries checked every step for moves and layer changes: everything but colliders of objects
    // marked static (a city's thousands of props cost nothing per step).
    std::map<std::uint64_t, Entry*> watched;
    // The dynamic and kinematic subset of entries, walked several times per step in id order. The
    // pointers are owned by entries.
    std::map<std::uint64_t, Entry*> bodies;
    // Holds ids rather than pointers, so an id whose entry has already gone is simply not found
    // and gets skipped.
    std::unordered_map<const Object*, std::vector<std::uint64_t>> byObject;
    // Objects waiting for a rebuild, in the order they were marked; dirtySet holds the same
    // objects to keep duplicates out.
    std::vector<Object*> dirty;
    std::unordered_set<Object*> dirtySet;
    std::uint64_t nextId = 1;
    ContactTracker contacts;
    std::vector<PhysicsStepListener*> listeners;
    // Above zero while a step is calling listeners. Removal then blanks a slot instead of erasing
    // it, so the loop's indices stay put.
    int listenerDepth = 0;
    std::int64_t steps = 0;
    // Length of the latest step. A sync made by a cast between steps also divides by it to get
    // kinematic velocities.
    float lastDt = 0.02f;
    // Every object on a watched entry's parent chain (itself included) to the entries it moves, so
    // a sync visits only what the scene's list of moved objects reaches. Rebuilt when the entries
    // or any parent link change.
    std::unordered_map<const Object*, std::vector<Entry*>> reach;
    bool reachStale = true;
    // The scene's hierarchy version at the time reach was built; a different value means some
    // parent chain may have changed.
    std::uint64_t reachHierarchy = 0;
    std::vector<Object*> moved;
    std::vector<Entry*> touched;

    explicit Impl(Scene& s) : scene(s) {
        std::fill(std::begin(matrix), std::end(matrix), kAllLayers);
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders sleep and keep their bounds until moved (updateSingleAabb): thousands of
        // props then cost nothing per step, and resting bodies skip their narrow phase.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        while (!entries.empty()) removeEntry(entries.begin()->first);
    }

    void addToWorld(Entry& e) {
        if (e.inWorld) return;
        int group = static_cast<int>(layerBit(e.layer));
        // The mask is wide open because the installed filter callback decides pairs in place of
        // Bullet's group and mask test.
        int mask = -1;
        if (btRigidBody* rb = e.rigid())
            world.addRigidBody(rb, group, mask);
        else
            world.addCollisionObject(e.co.get(), group, mask);
        e.inWorld = true;
    }

    void removeFromWorld(Entry& e) {
        if (!e.inWorld) return;
        if (btRigidBody* rb = e.rigid())
            world.removeRigidBody(rb);
        else
            world.removeCollisionObject(e.co.get());
        e.inWorld = false;
    }

    // Takes the entry out of the Bullet world before destroying it, since the world holds raw
    // pointers to the collision object. It leaves byObject alone: callers drop the id themselves,
    // and a leftover id is harmless because lookups skip it.
    void removeEntry(std::uint64_t id) {
        auto it = entries.find(id);
        if (it == entries.end()) return;
        Entry& e = *it->second;
        removeFromWorld(e);
        // The component's back pointers are cleared only if they still refer to this entry's body,
        // so removing one entry cannot cut a component off from another body.
        if (e.body && e.body->m_body == e.rigid()) {
            e.body->m_body = nullptr;
            e.body->m_world = nullptr;
        }
        // The reach lists hold raw Entry pointers, so they have to be rebuilt before the next walk
        // uses them.
        if (watched.erase(id)) reachStale = true;
        bodies.erase(id);
        entries.erase(it);
    }

    // Removes the object's entries and, if asked, hands back the velocities of its body. Both
    // outputs must be given together, and they stay untouched when there was no body. The id list
    // can be walked during removal because removeEntry does not edit byObject.
    void removeEntriesOf(const Object& o, glm::vec3* keptVelocity, glm::vec3* keptAngular) {
        auto it = byObject.find(&o);
        if (it == byObject.end()) return;
        for (std::uint64_t id : it->second) {
            auto e = entries.find(id);
            if (e == entries.end()) continue;
            if (btRigidBody* rb = e->second->rigid(); rb && keptVelocity) {
                *keptVelocity = gl(rb->getLinearVelocity());
                *keptAngular = gl(rb->getAngularVelocity());
            }
            removeEntry(id);
        }
        byObject.erase(it);
    }

    // Registers an entry in the lookup tables and returns a reference that stays valid until
    // removeEntry, because the map owns it through a unique_ptr. A body is watched even on an
    // object marked static. The caller still has to build the collision object and add it to the
    // world.
    Entry& newEntry(Kind kind, Object& o) {
        auto e = std::make_unique<Entry>();
        e->kind = kind;
        e->id = nextId++;
        e->object = &o;
        e->layer = o.layer();
        Entry& ref = *e;
        byObject[&o].push_back(ref.id);
        if (kind == Kind::Body) bodies.emplace(ref.id, &ref);
        if (kind == Kind::Body || !o.isStatic()) {
            watched.emplace(ref.id, &ref);
            reachStale = true;
        }
        entries.emplace(ref.id, std::move(e));
        return ref;
    }

    // The nearest ancestor with a running body; the object itself is not considered. Solid
    // colliders below such an ancestor become parts of its compound instead of static entries.
    static Object* bodyAncestor(const Object& o) {
        for (Object* p = o.parent(); p; p = p->parent()) {
            if (running<RigidBody>(*p)) return p;
        }
        return nullptr;
    }

    // Carries position and rotation only. Scale has no place in a Bullet rigid transform.
    static btTransform poseOf(const Object& o) {
        const Transform& t = o.transform();
        return btTransform(bt(t.rotation()), bt(t.position()));
    }

    static bool poseFinite(const Object& o) {
        return finite(o.transform().position()) && finite(o.transform().rotation());
    }

    // Out-of-range values are clamped and non-finite ones replaced: friction -0.2 becomes 0, a
    // bounce of 1.4 becomes 1, and a NaN friction becomes 0.6.
    void applyMaterial(btCollisionObject& co, const PhysicMaterial& m) {
        co.setFriction(std::isfinite(m.friction) ? std::max(0.0f, m.friction) : 0.6f);
        co.setRestitution(std::isfinite(m.bounce) ? std::clamp(m.bounce, 0.0f, 1.0f) : 0.0f);
    }

    // A body-less collision object for a static collider or a trigger; false (entry removed) when
    // the collider has no shape to give.
    bool makeBodyless(Entry& e, Collider& c) {
        e.collider = &c;
        btCollisionShape* shape = ShapeBuilder::build(e, c, false);
        if (!shape) {
            // This destroys e, so callers must return on false without touching their reference
            // again.
            removeEntry(e.id);
            return false;
        }
        // Added rather than assigned, so an offset already in the entry is kept.
        e.shapeOffset += c.def.center;
        e.co = std::make_unique<btCollisionObject>();
        e.co->setCollisionShape(shape);
        e.co->setUserPointer(&e);
        return true;
    }

    void makeStatic(Object& o, Collider& c) {
        Entry& e = newEntry(Kind::Static, o);
        if (!makeBodyless(e, c)) return;
        applyMaterial(*e.co, c.def.material);
        // Multiplying on the right applies the offset in the object's own frame, so the shape
        // turns with the object.
        e.co->setWorldTransform(poseOf(o) * btTransform(btQuaternion::getIdentity(), bt(e.shapeOffset)));
        e.co->setActivationState(ISLAND_SLEEPING);
        e.stamp = poseStamp(o);
        addToWorld(e);
    }

    void makeTrigger(Object& o, Collider& c, Object* owner) {
        Entry& e = newEntry(Kind::Trigger, o);
        // Set before the entry enters the world, because the pair filter and the dispatcher both
        // read it.
        e.bodyOwner = owner;
        if (!makeBodyless(e, c)) return;
        e.co->setCollisionFlags(e.co->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                (owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        // A trigger riding on a body stays active, so Bullet refreshes its bounds as it is carried
        // along. A free-standing one sleeps and has its bounds updated in syncEntry when it moves.
        e.co->setActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        e.co->setWorldTransform(poseOf(o) * btTransform(btQuaternion::getIdentity(), bt(e.shapeOffset)));
        e.stamp = poseStamp(o);
        addToWorld(e);
    }

    // Collects the solid colliders of one body depth first. A child with its own running body ends
    // the descent, since that subtree belongs to the other body; triggers are left out because
    // they get entries of their own.
    void gatherParts(Object& o, bool isRoot, std::vector<Collider*>& out) {
        if (!isRoot && running<RigidBody>(o)) return;
        for (Collider* c : o.getComponents<Collider>()) {
            if (c->isActiveAndEnabled() && !c->def.isTrigger) out.push_back(c);
        }
        for (Object* ch : o.children()) {
            if (ch->activeInHierarchy() && !ch->destroyed()) gatherParts(*ch, false, out);
        }
    }

    // The checks come before newEntry, so a refused body leaves no entry behind. The compound's
    // origin is the centre of mass, because Bullet rotates a body about its origin; each pose
    // exchanged with the object is shifted by that offset.
    void makeBody(Object& o, RigidBody& rb, const glm::vec3* keptVelocity, const glm::vec3* keptAngular) {
        if (!poseFinite(o)) {
            logf(LogLevel::Warning, "physics: refused rigid body '{}': non-finite pose", o.name());
            return;
        }
        // Written as a negated comparison so that a NaN mass is refused too. Kinematic bodies are
        // exempt, as their mass is passed to Bullet as 0.
        if (!rb.isKinematic && (!(rb.mass > 0.0f) || !std::isfinite(rb.mass))) {
            logf(LogLevel::Warning, "physics: refused rigid body '{}': a dynamic body needs a mass above 0 (got {})",
                 o.name(), rb.mass);
            return;
        }
        if (!finite(rb.centerOfMass)) {
            logf(LogLevel::Warning, "physics: refused rigid body '{}': non-finite centre of mass", o.name());
            return;
        }
        Entry& e = newEntry(Kind::Body, o);
        e.body = &rb;
        e.bodyOwner = &o;
        std::vector<Collider*> parts;
        gatherParts(o, true, parts);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        const glm::vec3 bodyPos = o.transform().position();
        const quat::Quat bodyRotInv = glm::inverse(o.transform().rotation());
        for (Collider* c : parts) {
            btCollisionShape* s = ShapeBuilder::build(e, *c, !rb.isKinematic);
            if (!s) continue;
            const Transform& ct = c->object().transform();
            quat::Quat relRot = bodyRotInv * ct.rotation();
            // Takes the part into the body's frame, then shifts it so the centre of mass is the
            // origin. With no rotation, a body at (10, 0, 0), a part at (11, 0, 2), a collider
            // centre of (0, 0.5, 0) and a centre of mass of (0, 0.2, 0) give (1, 0.3, 2).
            glm::vec3 relPos = bodyRotInv * (ct.position() - bodyPos) + relRot * c->def.center - rb.centerOfMass;
            compound->addChildShape(btTransform(bt(relRot), bt(relPos)), s);
            // Pushed only when a shape was added, so parts[i] belongs to child shape i of the
            // compound.
            e.parts.push_back(c);
        }
        btVector3 inertia(1.0f, 1.0f, 1.0f);
        float mass = rb.isKinematic ? 0.0f : rb.mass;
        if (compound->getNumChildShapes() > 0) {
            if (mass > 0.0f) compound->calculateLocalInertia(mass, inertia);
        } else {
            // With no shapes to measure, the inertia equals the mass on each axis: 50 kg gives
            // (50, 50, 50).
            inertia *= mass;
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_friction = e.parts.empty() ? 0.6f : e.parts.front()->def.material.friction;
        info.m_restitution = e.parts.empty() ? 0.0f : e.parts.front()->def.material.bounce;
        info.m_startWorldTransform = poseOf(o) * btTransform(btQuaternion::getIdentity(), bt(rb.centerOfMass));
        // The construction info holds just a raw pointer, so the entry takes ownership to keep the
        // compound alive as long as the body.
        e.shapes.push_back(std::move(compound));
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(&e);
        e.co = std::move(body);
        rb.m_body = e.rigid();
        rb.m_world = ownerWorld;
        applyFlags(e);
        // Velocities carried over from the body being replaced win over the pending ones stored on
        // the component. A kinematic body uses neither, since its velocity comes from its motion.
        glm::vec3 v = keptVelocity ? *keptVelocity : rb.m_pendingVelocity;
        glm::vec3 w = keptAngular ? *keptAngular : rb.m_pendingAngular;
        if (!rb.isKinematic) {
            e.rigid()->setLinearVelocity(bt(v));
            e.rigid()->setAngularVelocity(bt(w));
        }
        e.stamp = poseStamp(o);
        e.lastPosition = o.transform().position();
        e.lastRotation = o.transform().rotation();
        addToWorld(e);
    }

    // Copies the component's settings onto the Bullet body. It leaves the compound alone, so
    // changed colliders or a new centre of mass need a rebuild instead.
    void applyFlags(Entry& e) {
        btRigidBody* b = e.rigid();
        RigidBody& rb = *e.body;
        int flags = b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b->setCollisionFlags(flags);
        // The forced setter is needed because Bullet's plain one will not leave
        // DISABLE_DEACTIVATION.
        if (rb.isKinematic || !rb.canSleep)
            b->forceActivationState(DISABLE_DEACTIVATION);
        else if (b->getActivationState() == DISABLE_DEACTIVATION)
            b->forceActivationState(ACTIVE_TAG);
        if (rb.useGravity) {
            b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(world.getGravity());
        } else {
            // The flag matters as well as the zero gravity: without it, adding the body to the
            // world would give it the world's gravity again.
            b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(btVector3(0, 0, 0));
        }
        float mass = rb.isKinematic ? 0.0f : rb.mass;
        btVector3 inertia(0, 0, 0);
        auto* compound = static_cast<btCompoundShape*>(b->getCollisionShape());
        if (mass > 0.0f) {
            if (compound->getNumChildShapes() > 0)
                compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(mass, mass, mass);
        }
        b->setMassProps(mass, inertia);
        // setMassProps changes the local inertia; this carries it over to the world-space tensor
        // for the current rotation.
        b->updateInertiaTensor();
        if (rb.isKinematic) {
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
        }
    }

    void rebuildObject(Object& o) {
        glm::vec3 keptV(0.0f), keptW(0.0f);
        // An infinite x marks that no old body was found. removeEntriesOf overwrites it when there
        // was one, so a body that was truly at rest keeps its zero velocity instead of falling
        // back to the pending one.
        glm::vec3 probe(mathf::kInfinity);
        keptV = probe;
        removeEntriesOf(o, &keptV, &keptW);
        bool kept = keptV.x != mathf::kInfinity;
        // Checked after the removal, so a destroyed or inactive object ends up with no entries.
        if (o.destroyed() || !o.activeInHierarchy()) return;
        RigidBody* rb = running<RigidBody>(o);
        // Decides where the colliders go. With a body here, solids join its compound; with one
        // above, only triggers get entries here, and the ancestor must be marked dirty as well for
        // its compound to change; with neither, solids become static.
        Object* owner = rb ? &o : bodyAncestor(o);
        for (Collider* c : o.getComponents<Collider>()) {
            if (c->isActiveAndEnabled() && c->def.isTrigger) makeTrigger(o, *c, owner);
        }
        if (rb) {
            makeBody(o, *rb, kept ? &keptV : nullptr, kept ? &keptW : nullptr);
        } else if (!owner) {
            if (!poseFinite(o)) {
                logf(LogLevel::Warning, "physics: refused colliders of '{}': non-finite pose", o.name());
                return;
            }
            for (Collider* c : o.getComponents<Collider>()) {
                if (c->isActiveAndEnabled() && !c->def.isTrigger) makeStatic(o, *c);
            }
        }
    }

    // Bullet caches overlapping pairs, so a matrix change reaches existing pairs only when their
    // objects enter the broadphase again. The cost grows with the number of entries.
    void readdAll() {
        for (auto& [id, e] : entries) {
            removeFromWorld(*e);
            addToWorld(*e);
        }
    }

    // A query between steps (ray and sphere casts, several per car each step) syncs only when some
    // pose moved since the last sync; the step itself always does, to settle kinematic velocities.
    void sync(bool always = true) {
        bool rebuilt = false;
        while (!dirty.empty()) {
            std::vector<Object*> batch;
            // Swapping the queue out lets a rebuild mark further objects without disturbing this
            // loop; the outer loop picks them up.
            batch.swap(dirty);
            dirtySet.clear();
            for (Object* o : batch) rebuildObject(*o);
            rebuilt = true;
        }
        // A false result means the list cannot stand in for a full walk, so the watched entries
        // are all checked below.
        const bool listed = scene.takeMoved(moved);
        if (!always && !rebuilt && listed && moved.empty()) return;
        if (reachStale || reachHierarchy != scene.hierarchyVersion()) {
            reach.clear();
            for (auto& [id, e] : watched) {
                // A body on a car and a trigger on its child both land in the car's list, while
                // the child's list holds just the trigger. Moving the car then reaches both,
                // moving the child only the trigger.
                for (const Object* p = e->object; p; p = p->parent()) reach[p].push_back(e);
            }
            reachStale = false;
            reachHierarchy = scene.hierarchyVersion();
            rebuilt = true;  // a parent link changed: its old chain is gone from the list
        }
        if (rebuilt || !listed) {
            for (auto& [id, ep] : watched) syncEntry(*ep, always);
            return;
        }
        // Only what the moved objects reach, in id order like the whole walk (Bullet's broadphase
        // must see the same updates in the same order).
        touched.clear();
        for (const Object* o : moved) {
            if (auto it = reach.find(o); it != reach.end()) touched.insert(touched.end(), it->second.begin(), it->second.end());
        }
        auto byId = [](const Entry* a, const Entry* b) { return a->id < b->id; };
        std::sort(touched.begin(), touched.end(), byId);
        // An entry is listed more than once when both it and an ancestor moved; sorting has put
        // the repeats side by side.
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (Entry* e : touched) syncEntry(*e, always);
        // Kinematic bodies nothing moved stand still.
        for (auto& [id, ep] : bodies) {
            btRigidBody* rb = ep->rigid();
            if (!rb || !ep->body->isKinematic) continue;
            if (std::binary_search(touched.begin(), touched.end(), ep, byId)) continue;
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
    }

    void syncEntry(Entry& e, bool always) {
        const float dt = lastDt;
        Object& o = *e.object;
        if (o.layer() != e.layer) {
            // The layer is used when the object is added and when pairs are formed, so the entry
            // leaves and re-enters for the new layer to count.
            removeFromWorld(e);
            e.layer = o.layer();
            addToWorld(e);
        }
        std::uint64_t s = poseStamp(o);
        btRigidBody* rb = e.rigid();
        bool kinematic = rb && e.body->isKinematic;
        if (s == e.stamp) {
            // Without this, a kinematic body that has stopped would keep the velocity of its last
            // move and go on pushing whatever touches it.
            if (kinematic) {
                rb->setLinearVelocity(btVector3(0, 0, 0));
                rb->setAngularVelocity(btVector3(0, 0, 0));
            }
            return;
        }
        // Stored before the pose check, so a non-finite pose is reported once and not again on
        // each sync while it stays unchanged.
        e.stamp = s;
        if (!poseFinite(o)) {
            logf(LogLevel::Warning, "physics: refused a non-finite pose of '{}'", o.name());
            // A dynamic body overwrites the bad pose with its own; other entries keep their
            // previous place in Bullet.
            if (rb && !kinematic) writeBack(e);
            return;
        }
        if (!rb) {
            e.co->setWorldTransform(poseOf(o) * btTransform(btQuaternion::getIdentity(), bt(e.shapeOffset)));
            if (e.inWorld) world.updateSingleAabb(e.co.get());
            return;
        }
        btTransform t = poseOf(o) * btTransform(btQuaternion::getIdentity(), bt(e.body->centerOfMass));
        if (kinematic) {
            glm::vec3 p = o.transform().position();
            quat::Quat q = o.transform().rotation();
            // Turns the displacement into a velocity so contacts feel the motion: 0.1 m over a
            // 0.02 s step gives 5 m/s.
            rb->setLinearVelocity(bt((p - e.lastPosition) / dt));
            quat::Quat dq = q * glm::inverse(e.lastRotation);
            // q and -q are the same rotation; a non-negative w picks the shorter way round. A
            // quarter turn in 0.02 s has w of about 0.707, an angle of 1.571 and so about 78.5
            // rad/s.
            if (dq.w < 0) dq = -dq;
            float angle = 2.0f * std::acos(std::clamp(dq.w, -1.0f, 1.0f));
            glm::vec3 axis(dq.x, dq.y, dq.z);
            float len = glm::length(axis);
            rb->setAngularVelocity(len > 1e-6f ? bt(axis / len * (angle / dt)) : btVector3(0, 0, 0));
            e.lastPosition = p;
            e.lastRotation = q;
            // Must come before the new pose is set. During the step Bullet works out a kinematic
            // body's velocity from its interpolation pose to its world pose, so the old pose has
            // to be kept there.
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
        }
        rb->setWorldTransform(t);
        // A dynamic body moved from outside is teleported: both poses jump together, so the move
        // itself adds no velocity.
        if (!kinematic) rb->setInterpolationWorldTransform(t);
        rb->activate();
        // The step refreshes the bounds of moving bodies itself; a cast before it needs them now.
        if (!always && e.inWorld) world.updateSingleAabb(rb);
    }

    void writeBack(Entry& e) {
        btRigidBody* rb = e.rigid();
        btTransform t = rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), bt(-e.body->centerOfMass));
        e.object->transform().setPositionAndRotation(gl(t.getOrigin()), gl(t.getRotation()));
        // Refreshed after the write, so the next sync does not take the simulation's own result
        // for a move made from outside. Triggers below the body still see a changed stamp and
        // follow it.
        e.stamp = poseStamp(*e.object);
    }

    void step(float dt) {
        // Set before the sync, which divides by it.
        lastDt = dt;
        // The pose every body starts the step from, for drawing it between steps.
        StepPoses& poses = StepPoses::of(scene);
        for (auto& [id, ep] : bodies) {
            if (ep->body) poses.record(*ep->object, ep->body->interpolate);
        }
        sync();
        for (auto& [id, ep] : bodies) {
            Entry& e = *ep;
            btRigidBody* rb = e.rigid();
            if (!rb) continue;
            if (!e.body->isKinematic && rb->isActive()) {
                // Linear damping per step: drag 0.5 at 0.02 s keeps 0.99 of the speed. The floor
                // at 0 stops a large drag from reversing the motion, as 60 at 0.02 s would
                // otherwise give -0.2.
                float lin = std::max(0.0f, 1.0f - e.body->drag * dt);
                float ang = std::max(0.0f, 1.0f - e.body->angularDrag * dt);
                rb->setLinearVelocity(rb->getLinearVelocity() * lin);
                rb->setAngularVelocity(rb->getAngularVelocity() * ang);
            }
        }
        ++listenerDepth;
        // Indexed, with the size read afresh each time, because a listener may add others, which
        // then run in this same step, or remove some, which leaves null slots.
        for (size_t i = 0; i < listeners.size(); ++i) {
            if (listeners[i]) listeners[i]->prePhysicsStep(dt);
        }
        --listenerDepth;
        if (listenerDepth == 0) std::erase(listeners, nullptr);
        for (auto& [id, ep] : bodies) {
            Entry& e = *ep;
            if (btRigidBody* rb = e.rigid()) {
                // Taken after the listeners have applied their forces and before the solver
                // changes the velocities.
                e.preVelocity = gl(rb->getLinearVelocity());
                e.preAngular = gl(rb->getAngularVelocity());
                e.preCom = gl(rb->getCenterOfMassPosition());
            }
        }
        // Zero substeps makes Bullet advance once by exactly dt, with no time accumulator of its
        // own.
        world.stepSimulation(dt, 0, dt);
        ++steps;
        for (auto& [id, ep] : bodies) {
            Entry& e = *ep;
            btRigidBody* rb = e.rigid();
            if (!rb || e.body->isKinematic) continue;
            const btTransform& t = rb->getWorldTransform();
            // One NaN or infinity makes the whole sum non-finite, so a single test covers the
            // three coordinates.
            if (!std::isfinite(t.getOrigin().x() + t.getOrigin().y() + t.getOrigin().z()) ||
                !std::isfinite(rb->getLinearVelocity().length2())) {
                logf(LogLevel::Error, "physics: body '{}' blew up; put back at its last pose", e.object->name());
                // The object still holds its pose from before this simulation, since writeBack has
                // not run for it; the continue keeps it that way.
                rb->setWorldTransform(poseOf(*e.object) * btTransform(btQuaternion::getIdentity(), bt(e.body->centerOfMass)));
                rb->setLinearVelocity(btVector3(0, 0, 0));
                rb->setAngularVelocity(btVector3(0, 0, 0));
                continue;
            }
            if (rb->isActive()) writeBack(e);
        }
        // Runs after the write-back loop, so whatever it calls finds objects at their poses for
        // this step.
        contacts.dispatch(dispatcher, entries, scene);
    }

    // Assigned by the PhysicsWorld constructor once Impl exists; makeBody copies it into each
    // component it builds.
    PhysicsWorld* ownerWorld = nullptr;
};

void installPhysics(Engine& engine) {
    engine.addSceneSystemFactory([](Scene& scene) { scene.addSystem(std::make_unique<PhysicsWorld>(scene)); });
}

PhysicsWorld::PhysicsWorld(Scene& scene) : m_impl(std::make_unique<Impl>(scene)) { m_impl->ownerWorld = this; }

// Defined here because destroying the unique_ptr needs the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) { m_impl->step(dt); }

// The object must leave the rebuild queue too, or the next sync would follow a dangling pointer.
void PhysicsWorld::onObjectDestroyed(Object& object) {
    m_impl->removeEntriesOf(object, nullptr, nullptr);
    if (m_impl->dirtySet.erase(&object)) std::erase(m_impl->dirty, &object);
}

glm::vec3 PhysicsWorld::gravity() const { return gl(m_impl->world.getGravity()); }

void PhysicsWorld::setGravity(const glm::vec3& g) {
    if (!finite(g)) {
        log(LogLevel::Warning, "physics: refused a non-finite gravity");
        return;
    }
    m_impl->world.setGravity(bt(g));
    for (auto& [id, e] : m_impl->entries) {
        // Each Bullet body stores its own gravity, so existing ones are updated by hand, and woken
        // because a sleeping body would not react.
        if (btRigidBody* rb = e->rigid(); rb && e->body->useGravity) {
            rb->setGravity(bt(g));
            rb->activate();
        }
    }
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        logf(LogLevel::Warning, "physics: layer pair {}/{} out of 0..31", a, b);
        return;
    }
    // Writes both rows to keep the matrix symmetric: separating layers 3 and 8 clears bit 8 of row
    // 3 and bit 3 of row 8.
    auto set = [&](int x, int y) {
        if (collide)
            m_impl->matrix[x] |= layerBit(y);
        else
            m_impl->matrix[x] &= ~layerBit(y);
    };
    set(a, b);
    set(b, a);
    m_impl->readdAll();
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (m_impl->matrix[a] & layerBit(b)) != 0;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const CastQuery& q) {
    if (!CastQueries::valid(q)) return std::nullopt;
    // Applies queued rebuilds and moved poses first, so the cast sees the scene as it is now and
    // not as the last step left it.
    m_impl->sync(false);
    return CastQueries::raycast(m_impl->world, q);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                std::uint32_t layerMask) {
    CastQuery q;
    q.origin = origin;
    q.direction = direction;
    q.maxDistance = maxDistance;
    q.layerMask = layerMask;
    return raycast(q);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const CastQuery& q, float radius) {
    // The negated comparison also refuses a NaN radius.
    if (!CastQueries::valid(q) || !(radius > 0.0f) || !std::isfinite(radius)) {
        if (!(radius > 0.0f)) log(LogLevel::Warning, "physics: refused a sphere cast with radius <= 0");
        return std::nullopt;
    }
    m_impl->sync(false);
    return CastQueries::sphereCast(m_impl->world, q, radius);
}

// Adding a listener twice has no effect. Only its address is kept, so it has to be removed before
// it is destroyed.
void PhysicsWorld::addStepListener(PhysicsStepListener& listener) {
    if (std::find(m_impl->listeners.begin(), m_impl->listeners.end(), &listener) == m_impl->listeners.end()) {
        m_impl->listeners.push_back(&listener);
    }
}

void PhysicsWorld::removeStepListener(PhysicsStepListener& listener) {
    for (auto& l : m_impl->listeners) {
        if (l == &listener) l = nullptr;
    }
    if (m_impl->listenerDepth == 0) std::erase(m_impl->listeners, nullptr);
}

void PhysicsWorld::sync() { m_impl->sync(); }

// Just queues the object, so several changes before the next sync or cast cost one rebuild.
void PhysicsWorld::markDirty(Object& object) {
    if (m_impl->dirtySet.insert(&object).second) m_impl->dirty.push_back(&object);
}

// Takes in the whole subtree because a body appearing or vanishing changes who owns the colliders
// below it: they move between its compound and static entries of their own.
void PhysicsWorld::markBodyDirty(Object& object) {
    markDirty(object);
    for (Object* c : object.children()) markBodyDirty(*c);
}

int PhysicsWorld::collisionObjectCount() const { return m_impl->world.getNumCollisionObjects(); }

std::int64_t PhysicsWorld::stepCount() const { return m_impl->steps; }

void PhysicsWorld::detachBody(RigidBody& body) {
    // Ids are gathered first, since removeEntry erases from the map being walked.
    std::vector<std::uint64_t> ids;
    for (auto& [id, e] : m_impl->entries) {
        if (e->body == &body) ids.push_back(id);
    }
    for (std::uint64_t id : ids) {
        Entry& e = *m_impl->entries[id];
        if (btRigidBody* rb = e.rigid()) {
            // Kept for a later re-enable, so a switched-off car keeps rolling when it comes back.
            body.m_pendingVelocity = gl(rb->getLinearVelocity());
            body.m_pendingAngular = gl(rb->getAngularVelocity());
        }
        auto& list = m_impl->byObject[e.object];
        std::erase(list, id);
        m_impl->removeEntry(id);
    }
    // Also covers a body that had no entry, such as one that was refused.
    body.m_body = nullptr;
    body.m_world = nullptr;
}

void PhysicsWorld::applyBodyProperties(RigidBody& body) {
    for (auto& [id, e] : m_impl->entries) {
        if (e->body == &body && e->rigid()) {
            // Taken out and put back because Bullet and the pair filter treat static, kinematic
            // and dynamic bodies differently, and a changed isKinematic must be judged afresh.
            m_impl->removeFromWorld(*e);
            m_impl->applyFlags(*e);
            m_impl->addToWorld(*e);
            e->rigid()->activate(true);
            return;
        }
    }
}

}  // namespace engine::physics
