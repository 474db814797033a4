// Round and flat shapes for the garage and menu sets: discs, tubes, cone frusta, rings and a star
// badge, with normals and uvs, plus the procedural textures of the sets. Faces wind to their
// normals, so the sets need no double-sided materials except for the light beams.
#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <glm/vec4.hpp>

namespace content::garage {

// A closed cylinder on the origin: base at y = 0, top at y = height; uv of the top from x, z.
engine::render::MeshPtr discMesh(float radius, float height, int segments);
// An open cylinder side, normals out (or in, for a room seen from inside); u around, v up.
engine::render::MeshPtr tubeMesh(float radius, float height, int segments, bool inward, float uTiles = 1.0f);
// The side of a cone frustum from the bottom radius at y = 0 to the top radius at y = height.
engine::render::MeshPtr frustumMesh(float bottomRadius, float topRadius, float height, int segments);
// A flat ring in the xz plane facing +y (or down, for a ceiling fixture).
engine::render::MeshPtr ringMesh(float innerRadius, float outerRadius, int segments, bool facingDown = false);
// A five-pointed star in the xy plane facing -z (towards a viewer on the -z side of it), thickness along z.
engine::render::MeshPtr starMesh(float outerRadius, float innerRadius, float thickness);

// Dark polished showroom tiles with thin grout; tile edges at the texture's borders.
engine::render::TexturePtr showroomTileTexture();
// Vertical wall panels with a lighter seam between them.
engine::render::TexturePtr wallPanelTexture();
// A facade of windows, some lit warm, by a seed; floors x bays cells.
engine::render::TexturePtr windowTexture(unsigned seed, int floors, int bays);
// A soft radial glow: opaque white in the middle fading to clear at the rim (light pools).
engine::render::TexturePtr glowTexture();

}  // namespace content::garage
