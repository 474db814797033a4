// A packaged reflection style: the cube map a car body reflects. The root component of each
// "renderer/cuberenderer" + N asset; CarPhysics takes the cube from it and drops the object.
#pragma once

#include "engine/render/CubeMap.h"
#include "engine/scene/Component.h"

class ReflectionCube : public engine::Component {
public:
    engine::render::CubeMapPtr cube;
    float strength = 0.35f;  // 0..1, how much of the body colour the reflection replaces
};
