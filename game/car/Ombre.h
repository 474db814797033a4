// The car's blob shadow laid on the ground under it ("OmbrePlane", found by a ray each frame) and
// the two wheel sprays with their splash sound ("SlipWater"), which the water volumes switch on and
// off per side through UpdateSlipWater. On the player car.
#pragma once

#include "game/core/Layers.h"

#include "engine/base/Handle.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>

namespace engine {
class Object;
namespace audio {
class AudioSource;
}
namespace render {
class BlobShadow;
class ParticleEmitter;
}  // namespace render
}  // namespace engine

class Ombre : public engine::Component {
public:
    static constexpr const char* kPlane = "OmbrePlane";
    static constexpr const char* kSlipWater = "SlipWater";
    static constexpr const char* kSlipLeft = "SlipWaterL";
    static constexpr const char* kSlipRight = "SlipWaterR";
    static constexpr float kRayUp = 1.0f;       // m above the car the ray starts
    static constexpr float kRayLength = 20.0f;  // m
    static constexpr float kLift = 0.06f;       // m over the ground, clear of it in depth

    float distance = 10.0f;                               // last ground distance from the ray's start
    engine::Handle<engine::render::BlobShadow> material;  // the shadow's picture: colour and opacity
    engine::Handle<engine::Object> ombrePlane;
    engine::Handle<engine::Object> waterSlip;
    engine::Handle<engine::render::ParticleEmitter> waterSlipL;
    engine::Handle<engine::render::ParticleEmitter> waterSlipR;
    bool activeWaterSlipR = false;
    bool activeWaterSlipL = false;
    engine::Handle<engine::audio::AudioSource> audioWater;
    // What a shadow falls on besides the ground, whose layer the scene adds.
    std::uint32_t layerMask = Layers::mask({Layers::kObstacle, Layers::kSmallScenery, Layers::kMediumScenery, Layers::kLargeScenery});
    glm::vec3 newPosition{0.0f};
    glm::vec4 newColor{0.0f, 0.0f, 0.0f, 0.9f};
    std::optional<engine::physics::RaycastHit> hit;

    // LR false: left, true: right.
    void UpdateSlipWater(bool LR, bool onoff);

    void onStart() override;
    void onUpdate() override;
};
