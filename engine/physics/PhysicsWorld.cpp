#include "engine/physics/PhysicsWorld.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsStepListener.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace engine::physics {
namespace {

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(const quat::Quat& q) { return {q.x, q.y, q.z, q.w}; }
quat::Quat gl(const btQuaternion& q) { return quat::Quat(q.w(), q.x(), q.y(), q.z()); }
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const quat::Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Changes whenever the object's or any ancestor's transform (or the chain itself) changes.
std::uint64_t poseStamp(const Object& o) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Object* p = &o; p; p = p->parent()) {
        h = (h ^ p->transform().version()) * 1099511628211ull;
        h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
    }
    return h;
}

template <class T>
T* running(const Object& o) {
    for (T* c : o.getComponents<T>()) {
        if (c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

enum class Kind { Static,
                  Body,
                  Trigger };

struct Entry {
    Kind kind = Kind::Static;
    std::uint64_t id = 0;
    Object* object = nullptr;      // gets the callbacks
    Object* bodyOwner = nullptr;   // the rigid body's object this entry moves with (null: static)
    Collider* collider = nullptr;  // static and trigger entries
    RigidBody* body = nullptr;
    std::vector<Collider*> parts;  // a body's compound children, in order
    std::unique_ptr<btCollisionObject> co;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<int> meshIndices;
    std::shared_ptr<const TriangleMesh> mesh;
    std::shared_ptr<const HeightField> field;
    std::vector<float> fieldHeights;
    glm::vec3 shapeOffset{0.0f};  // static shapes: where the Bullet shape's origin sits in the object's frame
    int layer = 0;
    std::uint64_t stamp = 0;
    glm::vec3 preVelocity{0.0f}, preAngular{0.0f}, preCom{0.0f};
    glm::vec3 lastPosition{0.0f};
    quat::Quat lastRotation = quat::identity();
    bool inWorld = false;

    btRigidBody* rigid() const { return kind == Kind::Body ? static_cast<btRigidBody*>(co.get()) : nullptr; }
    bool isTrigger() const { return kind == Kind::Trigger; }
    bool isStatic() const { return kind != Kind::Body && bodyOwner == nullptr; }
    glm::vec3 velocityAt(const glm::vec3& p) const { return preVelocity + glm::cross(preAngular, p - preCom); }
};

Entry* entryOf(const btCollisionObject* co) { return co ? static_cast<Entry*>(co->getUserPointer()) : nullptr; }

struct PairKey {
    std::uint64_t a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

// Triggers also see kinematic bodies, which Bullet alone skips.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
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
    explicit PairFilter(const std::uint32_t* matrix) : m_matrix(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Entry* a = entryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        Entry* b = entryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        auto fixedSolid = [](const Entry* e) {
            if (e->isTrigger()) return false;
            const btRigidBody* rb = e->rigid();
            return rb ? rb->isKinematicObject() : e->isStatic();
        };
        if (fixedSolid(a) && fixedSolid(b)) return false;
        // Two triggers meet only when one rides on a body: a car's sensor entering a zone.
        if (a->isTrigger() && b->isTrigger() && !a->bodyOwner == !b->bodyOwner) return false;
        if (a->bodyOwner && a->bodyOwner == b->bodyOwner) return false;
        return (m_matrix[a->layer] & layerBit(b->layer)) != 0;
    }

private:
    const std::uint32_t* m_matrix;
};
}  // namespace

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
    std::map<std::uint64_t, Entry*> bodies;
    std::unordered_map<const Object*, std::vector<std::uint64_t>> byObject;
    std::vector<Object*> dirty;
    std::unordered_set<Object*> dirtySet;
    std::uint64_t nextId = 1;
    std::map<PairKey, int> touching;  // pairs in contact after the last step; value: 1 trigger pair
    std::vector<PhysicsStepListener*> listeners;
    int listenerDepth = 0;
    std::int64_t steps = 0;
    float lastDt = 0.02f;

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

    void removeEntry(std::uint64_t id) {
        auto it = entries.find(id);
        if (it == entries.end()) return;
        Entry& e = *it->second;
        removeFromWorld(e);
        if (e.body && e.body->m_body == e.rigid()) {
            e.body->m_body = nullptr;
            e.body->m_world = nullptr;
        }
        watched.erase(id);
        bodies.erase(id);
        entries.erase(it);
    }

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

    Entry& newEntry(Kind kind, Object& o) {
        auto e = std::make_unique<Entry>();
        e->kind = kind;
        e->id = nextId++;
        e->object = &o;
        e->layer = o.layer();
        Entry& ref = *e;
        byObject[&o].push_back(ref.id);
        if (kind == Kind::Body) bodies.emplace(ref.id, &ref);
        if (kind == Kind::Body || !o.isStatic()) watched.emplace(ref.id, &ref);
        entries.emplace(ref.id, std::move(e));
        return ref;
    }

    static Object* bodyAncestor(const Object& o) {
        for (Object* p = o.parent(); p; p = p->parent()) {
            if (running<RigidBody>(*p)) return p;
        }
        return nullptr;
    }

    // A Bullet shape for the collider, or null (logged) for bad data. Mesh and terrain data are kept
    // on the entry because Bullet reads them in place.
    btCollisionShape* makeShape(Entry& e, const Collider& c, bool forDynamic) {
        const ColliderDef& d = c.def;
        const std::string& name = c.object().name();
        auto refuse = [&](const char* why) -> btCollisionShape* {
            logf(LogLevel::Warning, "physics: refused collider on '{}': {}", name, why);
            return nullptr;
        };
        if (!finite(d.center)) return refuse("non-finite centre");
        std::unique_ptr<btCollisionShape> shape;
        switch (d.kind) {
            case ShapeKind::Box:
                if (!finite(d.size) || d.size.x <= 0 || d.size.y <= 0 || d.size.z <= 0) return refuse("box size");
                shape = std::make_unique<btBoxShape>(bt(d.size * 0.5f));
                break;
            case ShapeKind::Sphere:
                if (!(d.radius > 0) || !std::isfinite(d.radius)) return refuse("sphere radius");
                shape = std::make_unique<btSphereShape>(d.radius);
                break;
            case ShapeKind::Capsule:
                if (!(d.radius > 0) || !std::isfinite(d.radius) || !std::isfinite(d.height)) return refuse("capsule size");
                shape = std::make_unique<btCapsuleShape>(d.radius, std::max(0.0f, d.height - 2.0f * d.radius));
                break;
            case ShapeKind::ConvexHull: {
                if (d.points.size() < 4) return refuse("convex hull needs at least 4 points");
                auto hull = std::make_unique<btConvexHullShape>();
                for (const glm::vec3& p : d.points) {
                    if (!finite(p)) return refuse("non-finite hull point");
                    hull->addPoint(bt(p), false);
                }
                // Bullet pads hulls by 4 cm by default; 1 cm keeps them close to their points.
                hull->setMargin(0.01f);
                hull->recalcLocalAabb();
                shape = std::move(hull);
                break;
            }
            case ShapeKind::Mesh: {
                if (forDynamic) return refuse("a triangle mesh cannot be part of a dynamic body");
                const TriangleMesh* m = d.mesh.get();
                if (!m || m->indices.empty() || m->indices.size() % 3 != 0) return refuse("degenerate mesh (no triangles)");
                if (!m->uvs.empty() && m->uvs.size() != m->vertices.size()) return refuse("uv count differs from vertex count");
                for (const glm::vec3& v : m->vertices) {
                    if (!finite(v)) return refuse("degenerate mesh (non-finite vertex)");
                }
                bool anyArea = false;
                for (size_t i = 0; i < m->indices.size(); i += 3) {
                    std::uint32_t i0 = m->indices[i], i1 = m->indices[i + 1], i2 = m->indices[i + 2];
                    if (i0 >= m->vertices.size() || i1 >= m->vertices.size() || i2 >= m->vertices.size()) {
                        return refuse("degenerate mesh (index out of range)");
                    }
                    glm::vec3 n = glm::cross(m->vertices[i1] - m->vertices[i0], m->vertices[i2] - m->vertices[i0]);
                    if (glm::dot(n, n) > 1e-12f) anyArea = true;
                }
                if (!anyArea) return refuse("degenerate mesh (every triangle has zero area)");
                e.mesh = d.mesh;
                e.meshIndices.assign(m->indices.begin(), m->indices.end());
                e.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                    m->triangleCount(), e.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                    static_cast<int>(m->vertices.size()), const_cast<btScalar*>(&m->vertices[0].x),
                    static_cast<int>(sizeof(glm::vec3)));
                shape = std::make_unique<btBvhTriangleMeshShape>(e.meshInterface.get(), true);
                break;
            }
            case ShapeKind::HeightField: {
                if (forDynamic) return refuse("a terrain cannot be part of a dynamic body");
                const HeightField* f = d.heightField.get();
                if (!f || f->samplesX < 2 || f->samplesZ < 2 ||
                    f->heights.size() != static_cast<size_t>(f->samplesX) * static_cast<size_t>(f->samplesZ)) {
                    return refuse("terrain samples do not match its grid");
                }
                if (!finite(f->size) || f->size.x <= 0 || f->size.z <= 0) return refuse("terrain size");
                e.field = d.heightField;
                e.fieldHeights.resize(f->heights.size());
                float lo = mathf::kInfinity, hi = -mathf::kInfinity;
                for (size_t i = 0; i < f->heights.size(); ++i) {
                    if (!std::isfinite(f->heights[i])) return refuse("non-finite terrain height");
                    e.fieldHeights[i] = f->heights[i] * f->size.y;
                    lo = std::min(lo, e.fieldHeights[i]);
                    hi = std::max(hi, e.fieldHeights[i]);
                }
                if (hi - lo < 1e-4f) hi = lo + 1e-4f;
                auto hf = std::make_unique<btHeightfieldTerrainShape>(f->samplesX, f->samplesZ, e.fieldHeights.data(),
                                                                      lo, hi, 1, f->splitMainDiagonal);
                hf->setLocalScaling(btVector3(f->size.x / static_cast<float>(f->samplesX - 1), 1.0f,
                                              f->size.z / static_cast<float>(f->samplesZ - 1)));
                // Bullet centres the grid on its bounds; ours starts at the corner.
                e.shapeOffset = glm::vec3(f->size.x * 0.5f, (lo + hi) * 0.5f, f->size.z * 0.5f);
                shape = std::move(hf);
                break;
            }
        }
        btCollisionShape* raw = shape.get();
        e.shapes.push_back(std::move(shape));
        return raw;
    }

    static btTransform poseOf(const Object& o) {
        const Transform& t = o.transform();
        return btTransform(bt(t.rotation()), bt(t.position()));
    }

    static bool poseFinite(const Object& o) {
        return finite(o.transform().position()) && finite(o.transform().rotation());
    }

    void applyMaterial(btCollisionObject& co, const PhysicMaterial& m) {
        co.setFriction(std::isfinite(m.friction) ? std::max(0.0f, m.friction) : 0.6f);
        co.setRestitution(std::isfinite(m.bounce) ? std::clamp(m.bounce, 0.0f, 1.0f) : 0.0f);
    }

    // A body-less collision object for a static collider or a trigger; false (entry removed) when
    // the collider has no shape to give.
    bool makeBodyless(Entry& e, Collider& c) {
        e.collider = &c;
        btCollisionShape* shape = makeShape(e, c, false);
        if (!shape) {
            removeEntry(e.id);
            return false;
        }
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
        e.co->setWorldTransform(poseOf(o) * btTransform(btQuaternion::getIdentity(), bt(e.shapeOffset)));
        e.co->setActivationState(ISLAND_SLEEPING);
        e.stamp = poseStamp(o);
        addToWorld(e);
    }

    void makeTrigger(Object& o, Collider& c, Object* owner) {
        Entry& e = newEntry(Kind::Trigger, o);
        e.bodyOwner = owner;
        if (!makeBodyless(e, c)) return;
        e.co->setCollisionFlags(e.co->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                (owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        e.co->setActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        e.co->setWorldTransform(poseOf(o) * btTransform(btQuaternion::getIdentity(), bt(e.shapeOffset)));
        e.stamp = poseStamp(o);
        addToWorld(e);
    }

    void gatherParts(Object& o, bool isRoot, std::vector<Collider*>& out) {
        if (!isRoot && running<RigidBody>(o)) return;
        for (Collider* c : o.getComponents<Collider>()) {
            if (c->isActiveAndEnabled() && !c->def.isTrigger) out.push_back(c);
        }
        for (Object* ch : o.children()) {
            if (ch->activeInHierarchy() && !ch->destroyed()) gatherParts(*ch, false, out);
        }
    }

    void makeBody(Object& o, RigidBody& rb, const glm::vec3* keptVelocity, const glm::vec3* keptAngular) {
        if (!poseFinite(o)) {
            logf(LogLevel::Warning, "physics: refused rigid body '{}': non-finite pose", o.name());
            return;
        }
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
            btCollisionShape* s = makeShape(e, *c, !rb.isKinematic);
            if (!s) continue;
            const Transform& ct = c->object().transform();
            quat::Quat relRot = bodyRotInv * ct.rotation();
            glm::vec3 relPos = bodyRotInv * (ct.position() - bodyPos) + relRot * c->def.center - rb.centerOfMass;
            compound->addChildShape(btTransform(bt(relRot), bt(relPos)), s);
            e.parts.push_back(c);
        }
        btVector3 inertia(1.0f, 1.0f, 1.0f);
        float mass = rb.isKinematic ? 0.0f : rb.mass;
        if (compound->getNumChildShapes() > 0) {
            if (mass > 0.0f) compound->calculateLocalInertia(mass, inertia);
        } else {
            inertia *= mass;
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_friction = e.parts.empty() ? 0.6f : e.parts.front()->def.material.friction;
        info.m_restitution = e.parts.empty() ? 0.0f : e.parts.front()->def.material.bounce;
        info.m_startWorldTransform = poseOf(o) * btTransform(btQuaternion::getIdentity(), bt(rb.centerOfMass));
        e.shapes.push_back(std::move(compound));
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(&e);
        e.co = std::move(body);
        rb.m_body = e.rigid();
        rb.m_world = ownerWorld;
        applyFlags(e);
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

    void applyFlags(Entry& e) {
        btRigidBody* b = e.rigid();
        RigidBody& rb = *e.body;
        int flags = b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b->setCollisionFlags(flags);
        if (rb.isKinematic || !rb.canSleep)
            b->forceActivationState(DISABLE_DEACTIVATION);
        else if (b->getActivationState() == DISABLE_DEACTIVATION)
            b->forceActivationState(ACTIVE_TAG);
        if (rb.useGravity) {
            b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(world.getGravity());
        } else {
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
        b->updateInertiaTensor();
        if (rb.isKinematic) {
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
        }
    }

    void rebuildObject(Object& o) {
        glm::vec3 keptV(0.0f), keptW(0.0f);
        glm::vec3 probe(mathf::kInfinity);
        keptV = probe;
        removeEntriesOf(o, &keptV, &keptW);
        bool kept = keptV.x != mathf::kInfinity;
        if (o.destroyed() || !o.activeInHierarchy()) return;
        RigidBody* rb = running<RigidBody>(o);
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

    void readdAll() {
        for (auto& [id, e] : entries) {
            removeFromWorld(*e);
            addToWorld(*e);
        }
    }

    void sync() {
        while (!dirty.empty()) {
            std::vector<Object*> batch;
            batch.swap(dirty);
            dirtySet.clear();
            for (Object* o : batch) rebuildObject(*o);
        }
        const float dt = lastDt;
        for (auto& [id, ep] : watched) {
            Entry& e = *ep;
            Object& o = *e.object;
            if (o.layer() != e.layer) {
                removeFromWorld(e);
                e.layer = o.layer();
                addToWorld(e);
            }
            std::uint64_t s = poseStamp(o);
            btRigidBody* rb = e.rigid();
            bool kinematic = rb && e.body->isKinematic;
            if (s == e.stamp) {
                if (kinematic) {
                    rb->setLinearVelocity(btVector3(0, 0, 0));
                    rb->setAngularVelocity(btVector3(0, 0, 0));
                }
                continue;
            }
            e.stamp = s;
            if (!poseFinite(o)) {
                logf(LogLevel::Warning, "physics: refused a non-finite pose of '{}'", o.name());
                if (rb && !kinematic) writeBack(e);
                continue;
            }
            if (!rb) {
                e.co->setWorldTransform(poseOf(o) * btTransform(btQuaternion::getIdentity(), bt(e.shapeOffset)));
                if (e.inWorld) world.updateSingleAabb(e.co.get());
                continue;
            }
            btTransform t = poseOf(o) * btTransform(btQuaternion::getIdentity(), bt(e.body->centerOfMass));
            if (kinematic) {
                glm::vec3 p = o.transform().position();
                quat::Quat q = o.transform().rotation();
                rb->setLinearVelocity(bt((p - e.lastPosition) / dt));
                quat::Quat dq = q * glm::inverse(e.lastRotation);
                if (dq.w < 0) dq = -dq;
                float angle = 2.0f * std::acos(std::clamp(dq.w, -1.0f, 1.0f));
                glm::vec3 axis(dq.x, dq.y, dq.z);
                float len = glm::length(axis);
                rb->setAngularVelocity(len > 1e-6f ? bt(axis / len * (angle / dt)) : btVector3(0, 0, 0));
                e.lastPosition = p;
                e.lastRotation = q;
                rb->setInterpolationWorldTransform(rb->getWorldTransform());
            }
            rb->setWorldTransform(t);
            if (!kinematic) rb->setInterpolationWorldTransform(t);
            rb->activate();
        }
    }

    void writeBack(Entry& e) {
        btRigidBody* rb = e.rigid();
        btTransform t = rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), bt(-e.body->centerOfMass));
        e.object->transform().setPositionAndRotation(gl(t.getOrigin()), gl(t.getRotation()));
        e.stamp = poseStamp(*e.object);
    }

    void step(float dt) {
        lastDt = dt;
        sync();
        for (auto& [id, ep] : bodies) {
            Entry& e = *ep;
            btRigidBody* rb = e.rigid();
            if (!rb) continue;
            if (!e.body->isKinematic && rb->isActive()) {
                float lin = std::max(0.0f, 1.0f - e.body->drag * dt);
                float ang = std::max(0.0f, 1.0f - e.body->angularDrag * dt);
                rb->setLinearVelocity(rb->getLinearVelocity() * lin);
                rb->setAngularVelocity(rb->getAngularVelocity() * ang);
            }
        }
        ++listenerDepth;
        for (size_t i = 0; i < listeners.size(); ++i) {
            if (listeners[i]) listeners[i]->prePhysicsStep(dt);
        }
        --listenerDepth;
        if (listenerDepth == 0) std::erase(listeners, nullptr);
        for (auto& [id, ep] : bodies) {
            Entry& e = *ep;
            if (btRigidBody* rb = e.rigid()) {
                e.preVelocity = gl(rb->getLinearVelocity());
                e.preAngular = gl(rb->getAngularVelocity());
                e.preCom = gl(rb->getCenterOfMassPosition());
            }
        }
        world.stepSimulation(dt, 0, dt);
        ++steps;
        for (auto& [id, ep] : bodies) {
            Entry& e = *ep;
            btRigidBody* rb = e.rigid();
            if (!rb || e.body->isKinematic) continue;
            const btTransform& t = rb->getWorldTransform();
            if (!std::isfinite(t.getOrigin().x() + t.getOrigin().y() + t.getOrigin().z()) ||
                !std::isfinite(rb->getLinearVelocity().length2())) {
                logf(LogLevel::Error, "physics: body '{}' blew up; put back at its last pose", e.object->name());
                rb->setWorldTransform(poseOf(*e.object) * btTransform(btQuaternion::getIdentity(), bt(e.body->centerOfMass)));
                rb->setLinearVelocity(btVector3(0, 0, 0));
                rb->setAngularVelocity(btVector3(0, 0, 0));
                continue;
            }
            if (rb->isActive()) writeBack(e);
        }
        dispatchContacts();
    }

    void dispatchContacts() {
        struct Pair {
            Entry* a;
            Entry* b;
            std::vector<const btPersistentManifold*> manifolds;
        };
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
            if (!touchingNow) continue;
            Entry* a = entryOf(m->getBody0());
            Entry* b = entryOf(m->getBody1());
            if (!a || !b) continue;
            bool swap = a->id > b->id;
            PairKey key{swap ? b->id : a->id, swap ? a->id : b->id};
            auto& p = now[key];
            p.a = swap ? b : a;
            p.b = swap ? a : b;
            p.manifolds.push_back(m);
        }
        std::map<PairKey, int> next;
        struct Pending {
            Object* target;
            Collision collision;
        };
        std::vector<Pending> enters;
        struct TriggerEvent {
            Handle<Object> target, other;
            int phase;
        };
        std::vector<TriggerEvent> triggerEvents;
        for (auto& [key, p] : now) {
            bool trigger = p.a->isTrigger() || p.b->isTrigger();
            next[key] = trigger ? 1 : 0;
            bool isNew = !touching.count(key);
            if (trigger) {
                int phase = isNew ? 0 : 1;
                triggerEvents.push_back({p.a->object->handle(), p.b->object->handle(), phase});
                triggerEvents.push_back({p.b->object->handle(), p.a->object->handle(), phase});
                continue;
            }
            if (!isNew) continue;
            enters.push_back({p.a->object, makeCollision(*p.a, *p.b, p.manifolds)});
            enters.push_back({p.b->object, makeCollision(*p.b, *p.a, p.manifolds)});
        }
        for (auto& [key, kind] : touching) {
            if (kind != 1 || next.count(key)) continue;
            auto ea = entries.find(key.a);
            auto eb = entries.find(key.b);
            if (ea == entries.end() || eb == entries.end()) continue;
            triggerEvents.push_back({ea->second->object->handle(), eb->second->object->handle(), 2});
            triggerEvents.push_back({eb->second->object->handle(), ea->second->object->handle(), 2});
        }
        touching.swap(next);
        // Handles: a callback may destroy either party before its turn comes.
        std::vector<Handle<Object>> enterTargets;
        enterTargets.reserve(enters.size());
        for (auto& pe : enters) enterTargets.push_back(pe.target->handle());
        for (size_t i = 0; i < enters.size(); ++i) {
            Object* t = enterTargets[i].get();
            if (!t || t->destroyed() || !enters[i].collision.other || enters[i].collision.other->destroyed()) continue;
            scene.dispatchCollisionEnter(*t, enters[i].collision);
        }
        for (auto& te : triggerEvents) {
            Object* t = te.target.get();
            Object* o = te.other.get();
            if (t && o && !t->destroyed() && !o->destroyed()) scene.dispatchTrigger(*t, *o, te.phase);
        }
    }

    Collision makeCollision(const Entry& self, const Entry& other, const std::vector<const btPersistentManifold*>& ms) {
        Collision c;
        c.other = other.object;
        c.otherBody = other.body;
        c.otherTag = other.object->tag();
        c.otherLayer = other.object->layer();
        glm::vec3 relSum(0.0f);
        int count = 0;
        for (const btPersistentManifold* m : ms) {
            bool selfIsA = entryOf(m->getBody0()) == &self;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() >= 0.01f) continue;
                ContactPoint cp;
                glm::vec3 pa = gl(pt.getPositionWorldOnA()), pb = gl(pt.getPositionWorldOnB());
                cp.point = (pa + pb) * 0.5f;
                glm::vec3 nOnB = gl(pt.m_normalWorldOnB);  // from B towards A
                cp.normal = selfIsA ? nOnB : -nOnB;
                cp.separation = pt.getDistance();
                c.impulse += pt.getAppliedImpulse();
                relSum += self.velocityAt(cp.point) - other.velocityAt(cp.point);
                ++count;
                c.contacts.push_back(cp);
            }
        }
        if (count > 0) c.relativeVelocity = relSum / static_cast<float>(count);
        c.relativeSpeed = glm::length(c.relativeVelocity);
        return c;
    }

    bool accept(const Entry* e, const CastQuery& q) const {
        if (!e) return false;
        if (e->isTrigger() && !q.hitTriggers) return false;
        if ((q.layerMask & layerBit(e->layer)) == 0) return false;
        if (q.ignore && (e->object == q.ignore || e->bodyOwner == q.ignore)) return false;
        return true;
    }

    RaycastHit makeHit(const Entry& e, const glm::vec3& point, const glm::vec3& normal, float distance, int shapeIndex) {
        RaycastHit h;
        h.point = point;
        h.normal = glm::length(normal) > 0 ? glm::normalize(normal) : glm::vec3(0, 1, 0);
        h.distance = distance;
        h.object = e.object;
        if (e.kind == Kind::Body) {
            if (shapeIndex >= 0 && shapeIndex < static_cast<int>(e.parts.size()))
                h.collider = e.parts[static_cast<size_t>(shapeIndex)];
            else if (!e.parts.empty())
                h.collider = e.parts.front();
            return h;
        }
        h.collider = e.collider;
        const Transform& t = e.object->transform();
        glm::vec3 local = glm::inverse(t.rotation()) * (point - t.position()) - e.collider->def.center;
        if (e.mesh && shapeIndex >= 0 && shapeIndex < e.mesh->triangleCount()) {
            h.triangleIndex = shapeIndex;
            const TriangleMesh& m = *e.mesh;
            size_t base = static_cast<size_t>(shapeIndex) * 3;
            glm::vec3 a = m.vertices[m.indices[base]], b = m.vertices[m.indices[base + 1]], c = m.vertices[m.indices[base + 2]];
            // Barycentric coordinates of the hit in its triangle.
            glm::vec3 v0 = b - a, v1 = c - a, v2 = local - a;
            float d00 = glm::dot(v0, v0), d01 = glm::dot(v0, v1), d11 = glm::dot(v1, v1);
            float d20 = glm::dot(v2, v0), d21 = glm::dot(v2, v1);
            float den = d00 * d11 - d01 * d01;
            if (!m.uvs.empty() && std::abs(den) > 1e-20f) {
                float v = (d11 * d20 - d01 * d21) / den;
                float w = (d00 * d21 - d01 * d20) / den;
                float u = 1.0f - v - w;
                h.textureCoord = u * m.uvs[m.indices[base]] + v * m.uvs[m.indices[base + 1]] + w * m.uvs[m.indices[base + 2]];
            }
        } else if (e.field) {
            const HeightField& f = *e.field;
            h.textureCoord = {mathf::clamp01(local.x / f.size.x), mathf::clamp01(local.z / f.size.z)};
            float cx = local.x / f.size.x * static_cast<float>(f.samplesX - 1);
            float cz = local.z / f.size.z * static_cast<float>(f.samplesZ - 1);
            int ix = std::clamp(static_cast<int>(cx), 0, f.samplesX - 2);
            int iz = std::clamp(static_cast<int>(cz), 0, f.samplesZ - 2);
            const float fx = cx - static_cast<float>(ix), fz = cz - static_cast<float>(iz);
            int upper = f.splitMainDiagonal ? (fx < fz ? 0 : 1) : (fx + fz > 1.0f ? 1 : 0);
            h.triangleIndex = 2 * (iz * (f.samplesX - 1) + ix) + upper;
        }
        return h;
    }

    PhysicsWorld* ownerWorld = nullptr;
};

namespace {

// The closest hit of a ray (Base = ClosestRayResultCallback, Result = LocalRayResult) or a sweep
// (ClosestConvexResultCallback, LocalConvexResult) that honours the query's filter and keeps the
// hit triangle's index.
template <class Base, class Result>
struct FilteredClosest : Base {
    FilteredClosest(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& impl, const CastQuery& q)
        : Base(from, to), m_impl(impl), m_q(q) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return m_impl.accept(entryOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), m_q);
    }
    btScalar addSingleResult(Result& r, bool normalInWorld) override {
        shapeIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return Base::addSingleResult(r, normalInWorld);
    }
    const PhysicsWorld::Impl& m_impl;
    const CastQuery& m_q;
    int shapeIndex = -1;
};
using RayCallback = FilteredClosest<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepCallback =
    FilteredClosest<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

// Every broadphase proxy the ray's box passes that the query accepts.
struct CandidateCallback : btBroadphaseRayCallback {
    CandidateCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& impl, const CastQuery& q)
        : m_impl(impl), m_q(q) {
        btVector3 d = (to - from).normalized();
        m_rayDirectionInverse.setValue(d.x() == 0 ? BT_LARGE_FLOAT : 1 / d.x(), d.y() == 0 ? BT_LARGE_FLOAT : 1 / d.y(),
                                       d.z() == 0 ? BT_LARGE_FLOAT : 1 / d.z());
        m_signs[0] = m_rayDirectionInverse.x() < 0;
        m_signs[1] = m_rayDirectionInverse.y() < 0;
        m_signs[2] = m_rayDirectionInverse.z() < 0;
        m_lambda_max = d.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (m_impl.accept(entryOf(co), m_q)) hits.push_back(co);
        return true;
    }
    const PhysicsWorld::Impl& m_impl;
    const CastQuery& m_q;
    std::vector<btCollisionObject*> hits;
};

// Exact ray against a box collision object (slabs in its frame). A ray starting inside hits at 0.
bool rayBox(const btCollisionObject& co, const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) {
    const auto* box = static_cast<const btBoxShape*>(co.getCollisionShape());
    const btTransform inv = co.getWorldTransform().inverse();
    const btVector3 o = inv * from;
    const btVector3 d = inv.getBasis() * (to - from);
    const btVector3 h = box->getHalfExtentsWithMargin();
    float tmin = 0.0f, tmax = 1.0f;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        float s = -1.0f;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    fraction = tmin;
    btVector3 local(0, 0, 0);
    if (axis >= 0)
        local[axis] = sign;
    else
        local = -d.normalized();
    normal = co.getWorldTransform().getBasis() * local;
    return true;
}

bool validQuery(const CastQuery& q) {
    if (!finite(q.origin) || !finite(q.direction) || !std::isfinite(q.maxDistance) || q.maxDistance <= 0.0f ||
        glm::length(q.direction) < 1e-9f) {
        log(LogLevel::Warning, "physics: refused a cast with a non-finite or empty origin, direction or distance");
        return false;
    }
    return true;
}

}  // namespace

void installPhysics(Engine& engine) {
    engine.addSceneSystemFactory([](Scene& scene) { scene.addSystem(std::make_unique<PhysicsWorld>(scene)); });
}

PhysicsWorld::PhysicsWorld(Scene& scene) : m_impl(std::make_unique<Impl>(scene)) { m_impl->ownerWorld = this; }

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) { m_impl->step(dt); }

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
    if (!validQuery(q)) return std::nullopt;
    sync();
    glm::vec3 dir = glm::normalize(q.direction);
    btVector3 from = bt(q.origin), to = bt(q.origin + dir * q.maxDistance);
    // Candidates from the broadphase; plain static boxes are then tested exactly here, because
    // Bullet's ray-vs-convex tests lose centimetres, or the hit altogether, on large boxes (a
    // flat ground), and wheels would drop through it.
    CandidateCallback candidates(from, to, *m_impl, q);
    m_impl->world.getBroadphase()->rayTest(from, to, candidates);
    std::sort(candidates.hits.begin(), candidates.hits.end(),
              [](const btCollisionObject* a, const btCollisionObject* b) { return entryOf(a)->id < entryOf(b)->id; });
    float boxFraction = 1.0f;
    const btCollisionObject* boxHit = nullptr;
    btVector3 boxNormal(0, 1, 0);
    std::vector<btCollisionObject*> others;
    for (btCollisionObject* co : candidates.hits) {
        const Entry* e = entryOf(co);
        if (e->kind != Kind::Body && co->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            float f;
            btVector3 n;
            if (rayBox(*co, from, to, f, n) && f < boxFraction) {
                boxFraction = f;
                boxHit = co;
                boxNormal = n;
            }
        } else {
            others.push_back(co);
        }
    }
    RayCallback cb(from, to, *m_impl, q);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.m_closestHitFraction = boxFraction;
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    for (btCollisionObject* co : others) {
        btCollisionWorld::rayTestSingle(fromT, toT, co, co->getCollisionShape(), co->getWorldTransform(), cb);
    }
    if (cb.m_collisionObject && cb.m_closestHitFraction < boxFraction) {
        Entry* e = entryOf(cb.m_collisionObject);
        if (!e) return std::nullopt;
        return m_impl->makeHit(*e, gl(cb.m_hitPointWorld), gl(cb.m_hitNormalWorld.normalized()),
                               cb.m_closestHitFraction * q.maxDistance, cb.shapeIndex);
    }
    if (!boxHit) return std::nullopt;
    return m_impl->makeHit(*entryOf(boxHit), gl(from.lerp(to, boxFraction)), gl(boxNormal), boxFraction * q.maxDistance, -1);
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
    if (!validQuery(q) || !(radius > 0.0f) || !std::isfinite(radius)) {
        if (!(radius > 0.0f)) log(LogLevel::Warning, "physics: refused a sphere cast with radius <= 0");
        return std::nullopt;
    }
    sync();
    glm::vec3 dir = glm::normalize(q.direction);
    btVector3 from = bt(q.origin), to = bt(q.origin + dir * q.maxDistance);
    SweepCallback cb(from, to, *m_impl, q);
    btSphereShape sphere(radius);
    m_impl->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), cb, 0.0f);
    if (!cb.hasHit()) return std::nullopt;
    Entry* e = entryOf(cb.m_hitCollisionObject);
    if (!e) return std::nullopt;
    return m_impl->makeHit(*e, gl(cb.m_hitPointWorld), gl(cb.m_hitNormalWorld), cb.m_closestHitFraction * q.maxDistance,
                           cb.shapeIndex);
}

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

void PhysicsWorld::markDirty(Object& object) {
    if (m_impl->dirtySet.insert(&object).second) m_impl->dirty.push_back(&object);
}

void PhysicsWorld::markBodyDirty(Object& object) {
    markDirty(object);
    for (Object* c : object.children()) markBodyDirty(*c);
}

int PhysicsWorld::collisionObjectCount() const { return m_impl->world.getNumCollisionObjects(); }

std::int64_t PhysicsWorld::stepCount() const { return m_impl->steps; }

void PhysicsWorld::detachBody(RigidBody& body) {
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
    body.m_body = nullptr;
    body.m_world = nullptr;
}

void PhysicsWorld::applyBodyProperties(RigidBody& body) {
    for (auto& [id, e] : m_impl->entries) {
        if (e->body == &body && e->rigid()) {
            m_impl->removeFromWorld(*e);
            m_impl->applyFlags(*e);
            m_impl->addToWorld(*e);
            e->rigid()->activate(true);
            return;
        }
    }
}

}  // namespace engine::physics
