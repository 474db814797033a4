// Draws a mesh with a material at its object's transform; static objects' renderers are merged into
// batches by the renderer at the scene's first frame (later changes to them are not seen), but for
// those drawn within a band of distances, which are drawn alone.
// A Component; the renderer finds it through the scene.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

#include <optional>

namespace engine::render {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh(std::move(mesh)), material(std::move(material)) {}

    MeshPtr mesh;
    MaterialPtr material;
    bool castShadows = false;  // reserved for blob/plane shadows; no shadow maps
    // Drawn only while the camera is drawFrom m or more and less than drawTo m (0: no limit) from
    // the origin of the object's root: a detailed form near and a cheap one far, all the parts of a
    // thing (a car's wheels and body) switching at one distance.
    float drawFrom = 0.0f, drawTo = 0.0f;
    // Measure the band to the nearest point of this renderer's bounds instead (a ground tile's
    // forms: near as soon as any of it is).
    bool bandFromBounds = false;
    bool drawnAt(float distance) const { return distance >= drawFrom && (drawTo <= 0.0f || distance < drawTo); }
    bool banded() const { return drawFrom > 0.0f || drawTo > 0.0f; }
    // The distance the band is measured at: from eye to the origin of the object's root (or to
    // the bounds).
    float bandDistance(const glm::vec3& eye) const;

    // World-space bounds of the mesh at the object's current pose.
    Bounds worldBounds() const;
    // The nearest hit of a world ray on the mesh as placed now, with its texture coordinate
    // (the paint shop turns a touch into a point on the body texture this way).
    std::optional<MeshHit> raycast(const Ray& worldRay, float maxDistance = 1e30f) const;
};

}  // namespace engine::render
