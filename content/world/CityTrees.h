// The city's loose trees in two forms: near the camera their cone meshes (merged a few at a time by
// a NearForms on "TreesNear"), farther camera-facing cards, one mesh per scenery cell, faded in by
// the level's billboard distance and cross-fade length as the cones fade out.
#pragma once

#include "content/city/MeshData.h"

#include <map>
#include <utility>

namespace engine {
class Scene;
}

namespace content::city {
class CityLayout;
struct Placement;
}  // namespace content::city

namespace content::world {

inline constexpr const char* kTreesNearName = "TreesNear";

// Whether the placement is one of the loose trees drawn this way (a mission spot's trees go with
// their group's look).
bool isLooseTree(const city::Placement& p);
// The cards of the loose trees by cell of this size, each relative to its cell's centre (material
// "treecard"): a canopy and a trunk triangle per tree, around the tree's middle.
std::map<std::pair<int, int>, city::MeshData> treeCards(const city::CityLayout& city, float cell);
// "TreesNear": every loose tree's cone form, drawn within reach of the screen cameras.
void addTreeNearForms(engine::Scene& scene, const city::CityLayout& city);

}  // namespace content::world
