// Tyre marks on the ground: each sliding wheel lays a ribbon of short quads that follows the
// surface under it and fades out over its life. A fixed ring of segments (the oldest is reused),
// cut into pieces of consecutive segments, each a dynamic mesh drawn by a MeshRenderer this
// component adds to its object: a piece behind the camera or faded out costs nothing to draw. One
// per scene, shared by every car; cars keep a Trail per wheel and extend it while the wheel slides.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace engine::render {

class MeshRenderer;

class SkidMarks : public Component {
public:
    // Where a wheel's ribbon ends now; empty (live false) when the wheel last rolled.
    struct Trail {
        bool live = false;
        glm::vec3 point{0.0f};
        glm::vec3 left{0.0f}, right{0.0f};  // the ribbon's last edge
        float intensity = 0.0f;
    };

    int maxSegments = 2000;      // ring size: at 0.3 m a segment, 600 m of marks
    float width = 0.24f;         // m, a tyre's tread
    float segmentLength = 0.3f;  // m a wheel travels before the ribbon gets its next quad
    float lifetime = 45.0f;      // s until a mark has faded away
    float fadeTime = 10.0f;      // s of that at the end over which it fades
    float lift = 0.025f;         // m above the ground, against z-fighting
    float maxGap = 3.0f;         // m: a longer jump (a respawn, a jump) starts a new ribbon
    // Segments per drawn piece: small enough that most of a long ring is culled, big enough that
    // the pieces in view are few draws.
    int pieceSegments = 128;
    glm::vec4 color{0.04f, 0.04f, 0.045f, 0.75f};

    // Lays the ribbon on to point (ground normal there, 0..1 darkness) once the wheel has moved far
    // enough; a dead trail only remembers where it starts.
    void extend(Trail& trail, const glm::vec3& point, const glm::vec3& normal, float intensity);
    static void end(Trail& trail) { trail.live = false; }
    // Clears every mark (a new drive, a scene change of the car).
    void clear();

    int segmentCount() const { return m_count; }  // laid and not yet reused
    int segmentsLaid() const { return m_laid; }   // ever
    // Segments still visible (younger than their lifetime).
    int visibleSegments() const;
    // The drawn pieces: segment i is quad i % pieceSegments of piece i / pieceSegments.
    const std::vector<MeshPtr>& pieces() const { return m_pieces; }
    // Centre and age of a laid segment, oldest first (tests, tools).
    struct SegmentInfo {
        glm::vec3 centre;
        float age;
    };
    std::vector<SegmentInfo> segments() const;

    void onCreate() override;
    void onUpdate() override;

private:
    struct Segment {
        float birth = 0.0f;
        float alpha = 0.0f;
    };
    void ensurePool();
    void recolour();
    // Where segment i's corners and colours live.
    Mesh& pieceOf(int segment) const { return *m_pieces[static_cast<size_t>(segment / m_pieceSize)]; }
    size_t cornerOf(int segment) const { return static_cast<size_t>(segment % m_pieceSize) * 4; }

    std::vector<MeshPtr> m_pieces;
    std::vector<MeshRenderer*> m_renderers;  // one per piece, on this object
    std::vector<bool> m_pieceDirty;
    int m_pieceSize = 128;
    MaterialPtr m_material;
    std::vector<Segment> m_segments;
    int m_next = 0;
    int m_count = 0;
    int m_laid = 0;
    float m_clock = 0.0f;
    float m_sinceRecolour = 0.0f;
    float m_sinceUpload = 0.0f;
    bool m_dirty = false;
};

}  // namespace engine::render
