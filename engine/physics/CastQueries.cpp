/*
 * Answers ray and sphere casts against a Bullet world with the closest hit the query's filter lets
 * through. raycast gathers candidates from the broadphase, measures plain boxes with its own slab
 * test and leaves the other shapes to Bullet, while sphereCast is a single Bullet sweep. Both use
 * accept as the filter and end in makeHit, which turns Bullet's point, normal and shape index into
 * a collider, triangle and texture coordinate. Hits are compared as fractions, 0 to 1, of the
 * segment from origin to origin plus maxDistance. Neither cast calls valid, so callers must check
 * the query with it first.
 */
#include "engine/physics/CastQueries.h"

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine::physics {

using detail::bt;
using detail::Entry;
using detail::entryOf;
using detail::finite;
using detail::gl;
using detail::Kind;

namespace {

// The ignored object is matched against both the entry's own object and the body it moves with, so
// ignoring a body's object also drops the triggers that ride on it.
bool accept(const Entry* e, const CastQuery& q) {
    if (!e) return false;
    if (e->isTrigger() && !q.hitTriggers) return false;
    if ((q.layerMask & layerBit(e->layer)) == 0) return false;
    if (q.ignore && (e->object == q.ignore || e->bodyOwner == q.ignore)) return false;
    return true;
}

// shapeIndex means two things: for a body it is the child of its compound, for a static or trigger
// mesh the triangle. -1 stands for neither.
RaycastHit makeHit(const Entry& e, const glm::vec3& point, const glm::vec3& normal, float distance, int shapeIndex) {
    RaycastHit h;
    h.point = point;
    // A zero normal can't be normalized without producing NaN, so it becomes straight up.
    h.normal = glm::length(normal) > 0 ? glm::normalize(normal) : glm::vec3(0, 1, 0);
    h.distance = distance;
    h.object = e.object;
    if (e.kind == Kind::Body) {
        // An index outside the parts falls back to the first part. With no parts at all, the hit
        // keeps its default collider.
        if (shapeIndex >= 0 && shapeIndex < static_cast<int>(e.parts.size()))
            h.collider = e.parts[static_cast<size_t>(shapeIndex)];
        else if (!e.parts.empty())
            h.collider = e.parts.front();
        // Bodies must leave here: the code below would read the part number as a triangle and use
        // e.collider, which serves static and trigger entries.
        return h;
    }
    h.collider = e.collider;
    const Transform& t = e.object->transform();
    // Undoes the object's position and rotation, then the collider's centre, to bring the hit into
    // the frame of the mesh vertices or height samples.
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
        // For a=(0,0,0), b=(2,0,0), c=(0,0,2) and a hit at (0.5,0,1), den is 16, v is 0.25, w is
        // 0.5 and u is 0.25. den nears zero for a sliver triangle, where the division would blow
        // up, so textureCoord then keeps its default.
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
        // Position in cells: with size.x 100 and 11 samples, local.x 37 gives 3.7, so cell 3 and
        // fx 0.7.
        float cx = local.x / f.size.x * static_cast<float>(f.samplesX - 1);
        float cz = local.z / f.size.z * static_cast<float>(f.samplesZ - 1);
        // The last cell is samples minus 2, so a hit on the far edge (cx 10 of 11 samples) counts
        // as cell 9 with fx 1 rather than a cell outside the grid.
        int ix = std::clamp(static_cast<int>(cx), 0, f.samplesX - 2);
        int iz = std::clamp(static_cast<int>(cz), 0, f.samplesZ - 2);
        const float fx = cx - static_cast<float>(ix), fz = cz - static_cast<float>(iz);
        int upper = f.splitMainDiagonal ? (fx < fz ? 0 : 1) : (fx + fz > 1.0f ? 1 : 0);
        // Two triangles per cell, row by row along x. With 11 samples, ix 3, iz 2, fx 0.7 and fz
        // 0.6 the cell starts at 46, and either diagonal picks the upper half, giving 47.
        h.triangleIndex = 2 * (iz * (f.samplesX - 1) + ix) + upper;
    }
    return h;
}

// The closest hit of a ray (Base = ClosestRayResultCallback, Result = LocalRayResult) or a sweep
// (ClosestConvexResultCallback, LocalConvexResult) that honours the query's filter and keeps the
// hit triangle's index.
template <class Base, class Result>
struct FilteredClosest : Base {
    // The query is held by reference and must outlive the callback.
    FilteredClosest(const btVector3& from, const btVector3& to, const CastQuery& q) : Base(from, to), m_q(q) {}
    // Replaces Bullet's own group and mask test, so only the query decides. The sweep asks this
    // for each object; raycast has already filtered its candidates.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept(entryOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), m_q);
    }
    // Bullet reports only hits no farther than the closest so far, so the last index stored
    // belongs to the hit that Base keeps. Shapes without parts or triangles bring no shape info
    // and give -1.
    btScalar addSingleResult(Result& r, bool normalInWorld) override {
        shapeIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return Base::addSingleResult(r, normalInWorld);
    }
    const CastQuery& m_q;
    int shapeIndex = -1;
};
using RayCallback = FilteredClosest<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepCallback =
    FilteredClosest<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

// Every broadphase proxy the ray's box passes that the query accepts.
struct CandidateCallback : btBroadphaseRayCallback {
    // Fills in what Bullet's tree walk reads. A ray from the origin to (0,-10,0) gets the inverse
    // (large, -1, large), signs 0, 1, 0 and a length of 10. The large value stands in for a
    // division by zero.
    CandidateCallback(const btVector3& from, const btVector3& to, const CastQuery& q) : m_q(q) {
        btVector3 d = (to - from).normalized();
        m_rayDirectionInverse.setValue(d.x() == 0 ? BT_LARGE_FLOAT : 1 / d.x(), d.y() == 0 ? BT_LARGE_FLOAT : 1 / d.y(),
                                       d.z() == 0 ? BT_LARGE_FLOAT : 1 / d.z());
        m_signs[0] = m_rayDirectionInverse.x() < 0;
        m_signs[1] = m_rayDirectionInverse.y() < 0;
        m_signs[2] = m_rayDirectionInverse.z() < 0;
        m_lambda_max = d.dot(to - from);
    }
    // Passing the bounding box is no hit yet; raycast does the exact tests. Objects without an
    // entry are dropped here, which lets raycast use entryOf on the candidates without a null
    // check.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (accept(entryOf(co), m_q)) hits.push_back(co);
        return true;
    }
    const CastQuery& m_q;
    std::vector<btCollisionObject*> hits;
};

// Exact ray against a box collision object (slabs in its frame). A ray starting inside hits at 0.
bool rayBox(const btCollisionObject& co, const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) {
    // The cast holds only because raycast checks the shape type first.
    const auto* box = static_cast<const btBoxShape*>(co.getCollisionShape());
    const btTransform inv = co.getWorldTransform().inverse();
    const btVector3 o = inv * from;
    const btVector3 d = inv.getBasis() * (to - from);
    const btVector3 h = box->getHalfExtentsWithMargin();
    // The range starts as the whole segment, and each axis narrows it to the part between its two
    // faces. With half extent 1, o.x -3 and d.x 10, the x axis leaves 0.2 to 0.4, entered through
    // the -h face.
    float tmin = 0.0f, tmax = 1.0f;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them: it misses if it starts outside them,
        // and otherwise this axis sets no limit.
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
        // An empty range is a miss. This also rejects boxes behind the start (tmax below 0) and
        // past the end (tmin above 1).
        if (tmin > tmax) return false;
    }
    fraction = tmin;
    btVector3 local(0, 0, 0);
    // No axis raised tmin when the ray starts inside, so no face was entered: the fraction is 0
    // and the normal points back along the ray.
    if (axis >= 0)
        local[axis] = sign;
    else
        local = -d.normalized();
    normal = co.getWorldTransform().getBasis() * local;
    return true;
}

}  // namespace

bool CastQueries::valid(const CastQuery& q) {
    if (!finite(q.origin) || !finite(q.direction) || !std::isfinite(q.maxDistance) || q.maxDistance <= 0.0f ||
        glm::length(q.direction) < 1e-9f) {
        log(LogLevel::Warning, "physics: refused a cast with a non-finite or empty origin, direction or distance");
        return false;
    }
    return true;
}

std::optional<RaycastHit> CastQueries::raycast(btCollisionWorld& world, const CastQuery& q) {
    glm::vec3 dir = glm::normalize(q.direction);
    btVector3 from = bt(q.origin), to = bt(q.origin + dir * q.maxDistance);
    // Candidates from the broadphase; plain static boxes are then tested exactly here, because
    // Bullet's ray-vs-convex tests lose centimetres, or the hit altogether, on large boxes (a
    // flat ground), and wheels would drop through it.
    CandidateCallback candidates(from, to, q);
    world.getBroadphase()->rayTest(from, to, candidates);
    // Sorting by id makes ties repeatable: of two boxes at the same fraction, the strict
    // comparison below keeps the lower id.
    std::sort(candidates.hits.begin(), candidates.hits.end(),
              [](const btCollisionObject* a, const btCollisionObject* b) { return entryOf(a)->id < entryOf(b)->id; });
    float boxFraction = 1.0f;
    const btCollisionObject* boxHit = nullptr;
    btVector3 boxNormal(0, 1, 0);
    std::vector<btCollisionObject*> others;
    for (btCollisionObject* co : candidates.hits) {
        const Entry* e = entryOf(co);
        // A body's shape always goes to Bullet, which can report the compound child that was hit.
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
    RayCallback cb(from, to, q);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // Starting from the nearest box makes Bullet discard anything farther away.
    cb.m_closestHitFraction = boxFraction;
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    for (btCollisionObject* co : others) {
        btCollisionWorld::rayTestSingle(fromT, toT, co, co->getCollisionShape(), co->getWorldTransform(), cb);
    }
    // On an exact tie the box wins.
    if (cb.m_collisionObject && cb.m_closestHitFraction < boxFraction) {
        Entry* e = entryOf(cb.m_collisionObject);
        if (!e) return std::nullopt;
        // dir has unit length, so the fraction times maxDistance is the distance: 0.25 of 40 is
        // 10.
        return makeHit(*e, gl(cb.m_hitPointWorld), gl(cb.m_hitNormalWorld.normalized()),
                       cb.m_closestHitFraction * q.maxDistance, cb.shapeIndex);
    }
    if (!boxHit) return std::nullopt;
    return makeHit(*entryOf(boxHit), gl(from.lerp(to, boxFraction)), gl(boxNormal), boxFraction * q.maxDistance, -1);
}

// The distance is how far the sphere's centre travels, not how far the contact point lies. A
// sphere of radius 0.5 cast 10 down from height 10 onto flat ground at 0 stops at fraction 0.95,
// distance 9.5, with the hit point on the ground. Boxes get no separate test here.
std::optional<RaycastHit> CastQueries::sphereCast(btCollisionWorld& world, const CastQuery& q, float radius) {
    glm::vec3 dir = glm::normalize(q.direction);
    btVector3 from = bt(q.origin), to = bt(q.origin + dir * q.maxDistance);
    SweepCallback cb(from, to, q);
    btSphereShape sphere(radius);
    world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), cb, 0.0f);
    if (!cb.hasHit()) return std::nullopt;
    Entry* e = entryOf(cb.m_hitCollisionObject);
    if (!e) return std::nullopt;
    return makeHit(*e, gl(cb.m_hitPointWorld), gl(cb.m_hitNormalWorld), cb.m_closestHitFraction * q.maxDistance,
                   cb.shapeIndex);
}

}  // namespace engine::physics
