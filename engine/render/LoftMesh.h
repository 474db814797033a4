// A closed solid lofted along z from a side profile (top and bottom heights) and a plan profile
// (half widths), each cross-section a convex outline with rounded corners: upright flanks up to a
// shoulder line, then leaning in to a narrower top. Both ends are rounded off and capped. Also lays
// the surface out on a texture by facing (a box unwrap) and builds thin panels that lie on it.
// Pure functions of a LoftDef; the meshes are new each call.
#pragma once

#include "engine/render/Mesh.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <vector>

namespace engine::render {

// The cross-section at one place along the loft. Heights in y, half widths in x, metres.
struct LoftSection {
    float top = 1.0f;
    float bottom = 0.0f;
    float halfWidth = 0.5f;     // of the upright flanks
    float topHalfWidth = 0.4f;  // the top leans in to this once it stands clear of the shoulder
    float shoulder = 0.8f;      // where the flanks stop being upright
};

// A smooth curve through (along, value) points that never overshoots them: a flat stretch stays
// flat, a rise never dips, so a profile drawn from a few points keeps its plateaus and corners.
class ProfileCurve {
public:
    ProfileCurve() = default;
    explicit ProfileCurve(std::vector<glm::vec2> points);
    float at(float along) const;
    const std::vector<glm::vec2>& points() const { return m_points; }

private:
    std::vector<glm::vec2> m_points;  // sorted by along
    std::vector<float> m_slopes;
};

struct LoftDef {
    float back = -2.0f;  // z of the rear end
    float front = 2.0f;  // z of the front end
    std::function<LoftSection(float z)> section;
    float topRadius = 0.12f;     // rounding of the top corners, m
    float bottomRadius = 0.04f;  // rounding of the bottom corners, m
    float endRadius = 0.1f;      // rounding of both ends, m
    // The top reaches topHalfWidth when it stands this far over the shoulder (m); lower tops stay
    // nearly as wide as the flanks, so a low deck meets the flanks without a step.
    float narrowingHeight = 0.15f;
    int stations = 40;           // rings spread evenly along, before the extra ones
    std::vector<float> creases;  // z of kinks in the profiles; each gets a ring of its own
    int roundness = 1;           // around each section: 1 full detail, 0 coarse, -1 fewest (eight points, for a far form)
    int endRings = 3;            // rings that round off each end
    float minRingGap = 0.004f;   // m; a ring nearer than this to the one behind it is left out
    // Normals of the smooth surface the rings stand for rather than of their facets, so a form of
    // few rings shades as a fine one does.
    bool surfaceNormals = false;
};

// Which way a part of the surface faces, for laying it out on a texture.
enum class LoftFace { Top,
                      Bottom,
                      Front,
                      Back,
                      Left,
                      Right };

class LoftMesh {
public:
    // uv of a point of the surface laid out on face; null: all uvs (0, 0).
    using UvMap = std::function<glm::vec2(LoftFace, const glm::vec3&)>;

    // The closed, outward-wound solid, laid out by facing: the flanks on Left and Right, what faces
    // up on Top, the underside and wheel openings on Bottom, the ends (and a steep top) on Front
    // and Back. No two triangles of one face share a point of the layout while every section is
    // convex and the top rises once and falls once.
    static MeshPtr build(const LoftDef& def, const UvMap& uvMap = {});
    // A point of the surface: around runs from 0 at the top's middle through the right flank
    // (> 0, +x) to 1 at the bottom's middle; negative values are the mirror on the left.
    static glm::vec3 point(const LoftDef& def, float z, float around);
    static glm::vec3 normal(const LoftDef& def, float z, float around);
    // A panel over z0..z1 and around0..around1 (around0 < around1) on the built mesh's facets,
    // lifted by lift (m) along the normal so it never fights the body for depth; wound outward.
    static MeshPtr panel(const LoftDef& def, float z0, float z1, float around0, float around1, float lift);

    // Where the parts of the section begin along `around` (for panels that follow them).
    static constexpr float kTopCorner = 0.15f;  // the flat top ends, the top corner begins
    static constexpr float kUpperFlank = 0.3f;  // the leaning part above the shoulder
    static constexpr float kShoulder = 0.55f;   // the upright flank
    static constexpr float kLowerCorner = 0.8f;
    static constexpr float kUnderside = 0.88f;
};

}  // namespace engine::render
