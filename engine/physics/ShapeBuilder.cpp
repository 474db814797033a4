/*
 * Checks a collider's definition and turns it into a Bullet shape that the entry owns. build()
 * picks the case by kind; hulls, meshes and terrains go to helpers that return either a shape or
 * null with a reason in why. Every refusal ends in one log line and a null result. Bullet reads
 * mesh and terrain arrays in place, so the entry holds them next to the shape, and they must stay
 * put as long as the shape is used.
 */
#include "engine/physics/ShapeBuilder.h"

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshShapesAhead.h"
#include "engine/scene/Object.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace engine::physics {

using detail::bt;
using detail::Entry;
using detail::finite;

namespace {

using Shape = std::unique_ptr<btCollisionShape>;

// Sets the reason and gives the null shape in one return; a non-null why is how build() knows of
// the refusal.
Shape fail(const char*& why, const char* reason) {
    why = reason;
    return nullptr;
}

// Each gives the shape, or null with the reason in why.

Shape hullShape(const ColliderDef& d, const char*& why) {
    // Fewer than four points cannot enclose a volume.
    if (d.points.size() < 4) return fail(why, "convex hull needs at least 4 points");
    auto hull = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& p : d.points) {
        if (!finite(p)) return fail(why, "non-finite hull point");
        // The false puts off the bounds update, which would otherwise run again for every point;
        // recalcLocalAabb() does it once after the loop.
        hull->addPoint(bt(p), false);
    }
    // Bullet pads hulls by 4 cm by default; 1 cm keeps them close to their points.
    hull->setMargin(0.01f);
    hull->recalcLocalAabb();
    return hull;
}

Shape meshShape(Entry& e, const ColliderDef& d, const char*& why) {
    if (!d.mesh) return fail(why, "degenerate mesh (no triangles)");
    Shape made;
    // When take() returns true its outcome stands, and why travels back to build() with it.
    // Otherwise the mesh is checked and built below.
    if (MeshShapesAhead::take(e, d.mesh, made, why)) return made;
    const TriangleMesh& m = *d.mesh;
    // The assignment is meant: a problem text lands in why and ends the build, while null leaves
    // why clear for build().
    if ((why = MeshShapesAhead::problem(m))) return nullptr;
    e.mesh = d.mesh;
    // Indices are copied into ints because Bullet is given a stride of three ints per triangle;
    // vertices are not copied.
    e.meshIndices.assign(m.indices.begin(), m.indices.end());
    e.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        m.triangleCount(), e.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(m.vertices.size()), const_cast<btScalar*>(&m.vertices[0].x),
        static_cast<int>(sizeof(glm::vec3)));
    // The shape keeps a pointer to the interface, which in turn points at the arrays, so all of
    // them live on the entry. The true asks for a quantized, smaller tree.
    return std::make_unique<btBvhTriangleMeshShape>(e.meshInterface.get(), true);
}

Shape terrainShape(Entry& e, const ColliderDef& d, const char*& why) {
    const HeightField* f = d.heightField.get();
    // Two samples per side are the least that make a cell, and the spacing below divides by
    // samples - 1. The product is taken in size_t so that a big grid does not overflow int.
    if (!f || f->samplesX < 2 || f->samplesZ < 2 ||
        f->heights.size() != static_cast<size_t>(f->samplesX) * static_cast<size_t>(f->samplesZ)) {
        return fail(why, "terrain samples do not match its grid");
    }
    if (!finite(f->size) || f->size.x <= 0 || f->size.z <= 0) return fail(why, "terrain size");
    e.field = d.heightField;
    e.fieldHeights.resize(f->heights.size());
    float lo = mathf::kInfinity, hi = -mathf::kInfinity;
    for (size_t i = 0; i < f->heights.size(); ++i) {
        if (!std::isfinite(f->heights[i])) return fail(why, "non-finite terrain height");
        // The height scale is applied here, so y keeps a local scale of 1: a sample of 0.25 with
        // size.y 40 is stored as 10.
        e.fieldHeights[i] = f->heights[i] * f->size.y;
        lo = std::min(lo, e.fieldHeights[i]);
        hi = std::max(hi, e.fieldHeights[i]);
    }
    // A flat terrain has lo equal to hi; this gives its bounds a little thickness.
    if (hi - lo < 1e-4f) hi = lo + 1e-4f;
    // The 1 makes y the up axis. Bullet keeps the pointer to fieldHeights, so that array must not
    // be resized afterwards.
    auto hf = std::make_unique<btHeightfieldTerrainShape>(f->samplesX, f->samplesZ, e.fieldHeights.data(), lo, hi, 1,
                                                          f->splitMainDiagonal);
    // There is one gap fewer than samples: 65 samples over 128 m are 2 m apart.
    hf->setLocalScaling(btVector3(f->size.x / static_cast<float>(f->samplesX - 1), 1.0f,
                                  f->size.z / static_cast<float>(f->samplesZ - 1)));
    // Bullet centres the grid on its bounds; ours starts at the corner.
    e.shapeOffset = glm::vec3(f->size.x * 0.5f, (lo + hi) * 0.5f, f->size.z * 0.5f);
    return hf;
}

}  // namespace

// The returned pointer is borrowed from e.shapes. Null means refused and already logged, so
// callers need not log again.
btCollisionShape* ShapeBuilder::build(Entry& e, const Collider& c, bool forDynamic) {
    const ColliderDef& d = c.def;
    auto refuse = [&](const char* why) -> btCollisionShape* {
        logf(LogLevel::Warning, "physics: refused collider on '{}': {}", c.object().name(), why);
        return nullptr;
    };
    if (!finite(d.center)) return refuse("non-finite centre");
    const char* why = nullptr;
    Shape shape;
    switch (d.kind) {
        case ShapeKind::Box:
            if (!finite(d.size) || d.size.x <= 0 || d.size.y <= 0 || d.size.z <= 0) return refuse("box size");
            // Bullet takes half extents: a side of 2 is passed as 1.
            shape = std::make_unique<btBoxShape>(bt(d.size * 0.5f));
            break;
        case ShapeKind::Sphere:
            if (!(d.radius > 0) || !std::isfinite(d.radius)) return refuse("sphere radius");
            shape = std::make_unique<btSphereShape>(d.radius);
            break;
        case ShapeKind::Capsule:
            if (!(d.radius > 0) || !std::isfinite(d.radius) || !std::isfinite(d.height)) return refuse("capsule size");
            // Bullet's capsule height leaves out the round caps. Height 2 with radius 0.5 gives 1;
            // height 0.5 gives -0.5, raised to 0, which is a sphere.
            shape = std::make_unique<btCapsuleShape>(d.radius, std::max(0.0f, d.height - 2.0f * d.radius));
            break;
        case ShapeKind::ConvexHull: shape = hullShape(d, why); break;
        case ShapeKind::Mesh:
            if (forDynamic) return refuse("a triangle mesh cannot be part of a dynamic body");
            shape = meshShape(e, d, why);
            break;
        case ShapeKind::HeightField:
            if (forDynamic) return refuse("a terrain cannot be part of a dynamic body");
            shape = terrainShape(e, d, why);
            break;
    }
    if (why) return refuse(why);
    // Taken before the move empties shape; the object itself does not move, so raw stays valid.
    btCollisionShape* raw = shape.get();
    e.shapes.push_back(std::move(shape));
    return raw;
}

}  // namespace engine::physics
