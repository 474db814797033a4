// The ground the car benchmarks drive and draw on: a sun, a solid floor 4 km across and a plain
// asphalt square 1 km across over it, the same in every benchmark so their figures compare.
// Header only: each benchmark is its own program.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Scene.h"

namespace bench {

inline void laySunlitAsphalt(engine::Scene& s) {
    s.createObject("Sun").addComponent<engine::render::SceneLighting>();
    engine::Object& g = s.createObject("Ground");
    g.setStatic(true);
    g.transform().setPosition({0, -1, 0});
    g.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({4000, 2, 4000}));
    s.createObject("Asphalt").addComponent<engine::render::MeshRenderer>(engine::render::Mesh::plane(1000.0f, 8),
                                                                         engine::render::Material::create({0.32f, 0.33f, 0.35f, 1.0f}));
}

}  // namespace bench
