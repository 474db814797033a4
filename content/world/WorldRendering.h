// What the city looks like in "FreeFlight": the static batches as static mesh renderers (one
// material per batch material, generated textures), the sun with sky and fog, the free-view camera,
// far scenery with its own far camera, and the boundary wall. Each optional part is its own object
// ("FarScenery", "Limit", "Sun") so the quality manager can switch it.
#pragma once

#include "content/city/MeshData.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <string>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace content::world {

struct CityData;

// The engine mesh of a city mesh (same vertices, normals, uvs, colours, indices).
engine::render::MeshPtr toMesh(const city::MeshData& data);
// The shared material of a city batch material ("terrain", "asphalt", ...; "marker" for courses).
engine::render::MaterialPtr cityMaterial(const std::string& name);
// Layer of a batch material's renderers.
int layerOf(const std::string& material);

// Ground, roads, buildings, trees, props and water (one object per batch under "City").
void addCityRenderers(engine::Scene& scene, const CityData& data);
// For the thread that builds the city at the start: makes the renderers' meshes of the first visit,
// which addCityRenderers then takes (waiting for them if they are still being made).
void prepareCityRenderersAhead(const CityData& data);
// Sun, sky, fog, far scenery and its camera, the boundary wall and the free-view camera.
// The free-view camera; the player's chase camera is "Main Camera", and this one gives way to it.
inline constexpr const char* kViewCameraName = "ViewCamera";

void addSkyAndViews(engine::Scene& scene, const CityData& data);

}  // namespace content::world
