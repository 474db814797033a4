// The three quality levels of the city (view distance, per-layer culling, scenery distance, tree cards, car
// glass, traffic) and the once-a-second refresh pulse that scenery switching reads from Config.
// On the scene object "Fps"; SetQuality is called by itself, the pause screen's slider and Fps.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Object;
namespace render {
class Camera;
class MeshRenderer;
struct Material;
}  // namespace render
namespace traffic {
class TrafficManager;
}
}  // namespace engine

class ManageQuality : public engine::Component {
public:
    static constexpr const char* kObjectName = "Fps";
    static constexpr const char* kCityCenter = "CityCenter";
    static constexpr const char* kMainCamera = "Main Camera";
    static constexpr const char* kInterior = "InteriorHD";

    // A level given on the command line for this run: applied once, before the first level, in
    // place of the stored one (benchmarks compare levels without touching the settings).
    static inline std::optional<int> commandLineQuality;
    // A traffic count given on the command line: holds for the whole run in town and country alike
    // (benchmarks, tests); the level's counts are left as they are.
    static inline std::optional<int> commandLineTraffic;

    // Triples (low, normal, high) picked by Config.Quality; ranges (low, high) lerped by the level.
    glm::vec3 PixelError_C{180.0f, 170.0f, 120.0f};
    glm::vec3 BaseMapDistance_C{400.0f, 400.0f, 500.0f};
    glm::vec2 TreeDistance_C{400.0f, 900.0f};
    glm::vec2 TreeBillboard_C{15.0f, 25.0f};
    glm::vec2 TreeFadeBillboard_C{10.0f, 20.0f};
    glm::vec3 GrassDistance_C{0.0f, 0.0f, 150.0f};
    glm::vec3 ObjectDistance_C{500.0f, 500.0f, 550.0f};
    glm::vec3 CameraDistance_C{500.0f, 800.0f, 1300.0f};
    glm::vec3 CameraCullingSmall_C{120.0f, 140.0f, 180.0f};
    glm::vec3 CameraCullingMedium_C{250.0f, 280.0f, 380.0f};
    glm::vec3 CameraCullingLarge_C{450.0f, 500.0f, 600.0f};
    glm::vec3 TrafficCity_C{7.0f, 7.0f, 7.0f};
    glm::vec3 TrafficCountry_C{7.0f, 7.0f, 7.0f};
    glm::vec3 TrafficNear_C{20.0f, 20.0f, 30.0f};
    // The sun's shadow map around the car: texels a side (0: blob shadows only) and the half side
    // in metres. At high the finer map covers more of the street around the car.
    glm::vec3 ShadowMapSize_C{0.0f, 1024.0f, 2048.0f};
    glm::vec3 ShadowRadius_C{0.0f, 22.0f, 30.0f};
    // Texels between the four lookups of a soft edge (0: one lookup, a texel's blend; a quarter of
    // the cost on every pixel near the car), and from how far casters are drawn (m; past the cars'
    // far-form distance, the car casts a few hundred triangles instead of thousands).
    glm::vec3 ShadowSoftness_C{0.0f, 0.0f, 1.0f};
    glm::vec3 ShadowCasterForm_C{0.0f, 60.0f, 0.0f};
    // Smooth edges on the city's picture (1: off): at high only.
    glm::vec3 AntiAliasing_C{1.0f, 1.0f, 4.0f};
    // Share of the window's width and height the city is drawn at, scaled up under the HUD: on a
    // slow machine the pixels are the frame's cost.
    glm::vec3 RenderScale_C{0.5f, 1.0f, 1.0f};

    // Scene references; found when created if left empty.
    engine::Handle<engine::Object> SkyboxCube;  // our sky is the camera's clear: usually none
    engine::Handle<engine::render::Camera> mainCamera;
    // Other screen cameras that show the city (the free view): the same distances apply.
    std::vector<engine::Handle<engine::render::Camera>> otherCameras;
    engine::Handle<engine::traffic::TrafficManager> traffic;
    std::shared_ptr<engine::render::Material> GlassCar;
    // The ground tiles' near and far forms (renderers banded by their bounds), switched at the
    // base-map distance; found when created if left empty.
    std::vector<engine::Handle<engine::render::MeshRenderer>> allTerrain;
    float refreshObjectQualityHZ = 1.0f;  // s between pulses

    // What the last level set.
    float PixelError = 0.0f;
    float BaseMapDistance = 0.0f;
    float TreeDistance = 0.0f;
    float TreeBillboard = 0.0f;
    float TreeFadeBillboard = 0.0f;
    float CameraDistance = 0.0f;
    float ObjectDistance = 0.0f;
    float GrassDistance = 0.0f;
    float CameraCullingSmall = 0.0f;
    float CameraCullingMedium = 0.0f;
    float CameraCullingLarge = 0.0f;
    int ShadowMapSize = 0;
    float ShadowRadius = 0.0f;
    float ShadowSoftness = 0.0f;
    float ShadowCasterForm = 0.0f;
    int AntiAliasing = 1;
    float RenderScale = 1.0f;
    glm::vec3 SkyboxScale{0.0f};
    bool perVertexLighting = false;  // the cameras light per vertex
    bool glassReflective = true;
    bool Anisotropic = false;
    glm::vec3 cityCenter{0.0f};
    bool isInCity = true;
    float citySize = 860.0f;  // ground-plane distance from the centre where the country begins
    // How strongly reflective glass mirrors its cube; plain glass keeps none.
    float glassReflection = 0.55f;

    void SetQuality(float i);
    // The 32 per-layer cull distances the last level put on the cameras.
    std::array<float, 32> cullTable() const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void applyCameras();
    void applyCar(float i);
    void applyLight();
    void setTrafficCount(int n);
};
