// Many still things of one look (a city's trees) in their full form only near the screen cameras:
// the pieces within reach of any camera that sees this object's layer are merged into one mesh,
// again whenever that set changes. Their far forms are drawn by others (cards fading in where this
// material fades out). A Component on a non-static object; it adds its own MeshRenderer.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::render {

class MeshRenderer;

class NearForms : public Component {
public:
    struct Piece {
        glm::vec3 centre{0.0f};  // where its distance is measured from (ground plane)
        std::uint32_t firstVertex = 0, vertexCount = 0;
        std::uint32_t firstIndex = 0, indexCount = 0;  // the indices refer to the whole source
    };
    // Every piece's full form in world space, each piece's vertices in one run.
    MeshPtr source;
    std::vector<Piece> pieces;
    // The near form's material, and the far forms' (drawn by others): each frame this sets both
    // to cross over at the distances below, the near fading out where the far fades in. The
    // shader fades each piece by the centre the merged mesh carries in its uv.
    MaterialPtr material;
    MaterialPtr farMaterial;
    float fadeStart = 20.0f;   // m (ground plane): the full form up to here
    float fadeLength = 15.0f;  // m: the band where both forms share the pixels
    // m past the band a piece is still merged: the set is taken before the frame's cameras have
    // all moved.
    float margin = 10.0f;

    // Appends one piece: its triangles, already in world space.
    void addPiece(const glm::vec3& centre, const Mesh& form);

    void onStart() override;
    void onLateUpdate() override;

    // Indices of the pieces merged now, in the order of pieces.
    const std::vector<std::uint32_t>& shown() const { return m_shown; }

private:
    void index();

    MeshRenderer* m_renderer = nullptr;
    MeshPtr m_mesh;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_cells;
    std::size_t m_indexed = 0;  // pieces in m_cells
    std::vector<std::uint32_t> m_shown, m_wanted;
};

}  // namespace engine::render
