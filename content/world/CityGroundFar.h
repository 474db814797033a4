// The far form of a ground tile: quads of a few cells a side wherever they stay close to the fine
// samples they cover (barely over them, so roads stay in front; a little under), the fine cells
// elsewhere, joined without cracks; skirts along the tile's edges meet a finer neighbour.
#pragma once

#include "content/city/MeshData.h"

namespace content::city {
class CityTerrain;
}

namespace content::world {

// Cells a side of a far quad (13.3 m each): 53 m quads, a sixteenth of a flat tile's triangles.
inline constexpr int kFarGroundStep = 4;
// m a coarse quad may rise over / sink under the fine samples it covers.
inline constexpr float kFarGroundRise = 0.5f;
inline constexpr float kFarGroundSink = 3.0f;

// The far form (material "terrainfar", world space) of the tile of `cells` cells a side whose
// corner is sample (i0, j0).
city::MeshData farGround(const city::CityTerrain& terrain, int i0, int j0, int cells, int step = kFarGroundStep);

}  // namespace content::world
