/*
 * Builds a car's meshes from a CarBodyShape, which carBodyShape derives from collider boxes and a
 * style. carBodyLoft turns the shape into a loft definition; the body is built from it, the glass
 * is laid over it as panels, and the trim, lamps and front grille read their places off it, so a
 * change to a profile moves them together. carFarForm joins the far versions of these parts into
 * one vertex-coloured mesh. The functions keep no state between calls, so for a given shape they
 * can be called in any order.
 */
#include "content/cars/CarBody.h"

#include "content/cars/BodyUnwrap.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {
namespace {

using engine::render::LoftDef;
using engine::render::LoftMesh;
using engine::render::LoftSection;
using engine::render::Mesh;
using engine::render::MeshPtr;
using engine::render::ProfileCurve;

// The arch's ends drop to the sill over this run, steep enough to read as the arch's edge.
constexpr float kArchWall = 0.008f;
// Glass and trim lie this far off the paint: clear of it in the depth buffer at any distance the
// car is drawn at, too little to see.
constexpr float kGlassLift = 0.006f;
constexpr float kLineLift = 0.003f;

float halfLength(const CarBodyShape& s) { return s.length * 0.5f; }

// The outline along the car's middle, listed from tail to nose. With the default shape the points
// run (-2.2, 1.1), (-1.6, 1.15), (-0.9, 1.55), (0.1, 1.55), (0.9, 1.12), (1.9, 1.001), (2.2,
// 0.95). The sixth keeps 30% of the drop from bonnet to nose for the last 0.3 m, so the bonnet
// falls gently before it.
ProfileCurve topCurve(const CarBodyShape& s) {
    const float f = halfLength(s);
    return ProfileCurve({{-f, s.tailTop},
                         {s.rearFoot, s.deckTop},
                         {s.roofBack, s.roof},
                         {s.roofFront, s.roof},
                         {s.screenFoot, s.bonnetTop},
                         {f - 0.3f, s.noseTop + (s.bonnetTop - s.noseTop) * 0.3f},
                         {f, s.noseTop}});
}

// The half width seen from above: full over the middle, drawn in over the last 0.45 m at the tail
// and 0.6 m at the nose. By default it goes from 0.82 at the tail to 0.88 and down to 0.78 at the
// nose.
ProfileCurve planCurve(const CarBodyShape& s) {
    const float f = halfLength(s);
    return ProfileCurve({{-f, s.halfWidth - s.tailTaper},
                         {-f + 0.45f, s.halfWidth},
                         {f - 0.6f, s.halfWidth},
                         {f, s.halfWidth - s.noseTaper}});
}

// Height of the body's lower edge at z: the sill, raised to a half circle around the wheel centre
// at full bump. By default the radius is 0.37, so the edge reaches 0.45 + 0.37 = 0.82 over an axle
// and is back at 0.45 where d equals r.
float archBottom(const CarBodyShape& s, float z) {
    const float r = archRadius(s);
    float y = s.sill;
    for (float axle : {s.frontAxle, s.rearAxle}) {
        const float d = std::fabs(z - axle);
        if (d < r) {
            // The max keeps the edge from dropping below the sill, even where a wheel's top
            // position lies lower than the sill.
            y = std::max(y, s.wheelTopY + std::sqrt(r * r - d * d));
        } else if (d < r + kArchWall) {
            // Beyond the circle the edge runs straight from wheelTopY to the sill, so the height
            // has no jump at either end of the wall.
            y = std::max(y, s.wheelTopY + (s.sill - s.wheelTopY) * (d - r) / kArchWall);
        }
    }
    return y;
}

MeshPtr merged(const std::vector<MeshPtr>& parts) {
    auto m = Mesh::create();
    for (const MeshPtr& p : parts) m->append(*p, glm::mat4(1.0f));
    m->markChanged();
    return m;
}

MeshPtr moved(const MeshPtr& mesh, const glm::vec3& at) {
    auto m = Mesh::create();
    m->append(*mesh, glm::translate(glm::mat4(1.0f), at));
    m->markChanged();
    return m;
}

// A flat quad facing +z (front) or -z, wound outward.
MeshPtr lens(const glm::vec2& min, const glm::vec2& max, float z, bool front) {
    // min must be below max on both axes, or the winding turns round and the quad faces into the
    // car.
    auto m = Mesh::create();
    const float n = front ? 1.0f : -1.0f;
    m->positions = {{min.x, min.y, z}, {max.x, min.y, z}, {max.x, max.y, z}, {min.x, max.y, z}};
    m->normals.assign(4, {0.0f, 0.0f, n});
    // v is 0 at the top and u grows with +x, which reads the right way round from behind the car;
    // carPlateMesh mirrors u for the front.
    m->uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    if (front) {
        m->indices = {0, 1, 2, 0, 2, 3};
    } else {
        m->indices = {0, 2, 1, 0, 3, 2};
    }
    m->markChanged();
    return m;
}

// The end face's extent: top, and half width at the shoulder.
struct EndFace {
    float z, top, halfWidth, bottom;
};
// Measured on the full form's loft whatever detail is being built, so lamps, grille and bumpers
// sit at the same place on each form.
EndFace endFace(const CarBodyShape& s, bool front) {
    const LoftDef def = carBodyLoft(s);
    const float z = front ? def.front : def.back;
    const glm::vec3 top = LoftMesh::point(def, z, 0.0f);
    const glm::vec3 side = LoftMesh::point(def, z, LoftMesh::kShoulder);
    const glm::vec3 bottom = LoftMesh::point(def, z, 1.0f);
    return {z, top.y, side.x, bottom.y};
}

}  // namespace

float archRadius(const CarBodyShape& s) { return s.tyreRadius + s.archClearance; }

// noseTaper, tailTaper and archClearance are not set here and keep the defaults of CarBodyShape.
CarBodyShape carBodyShape(const CarBoxes& b, const CarBodyStyle& st, const engine::vehicle::WheelDef& front, float rearAxle,
                          float tyreWidth) {
    CarBodyShape s;
    s.length = b.length;
    s.halfWidth = b.width / 2.0f;
    s.sill = b.floor - 0.04f;
    s.shoulder = b.floor + b.bodyHeight * 0.94f;
    s.wedge = st.wedge;
    s.roof = b.floor + b.bodyHeight + b.cabinHeight;
    s.roofHalfWidth = s.halfWidth * st.roofNarrow;
    s.rear = st.rear;
    s.fourDoors = st.fourDoors;
    s.topRadius = st.rear == CarRear::Square ? 0.1f : 0.12f;
    const float half = b.length / 2.0f;
    // The belt line's height at z, falling towards the nose: with a wedge of 0.1 it is 0.05 above
    // the shoulder at the tail and 0.05 below it at the nose. It reads s by reference, so length,
    // shoulder and wedge must be filled in before the first call.
    auto beltAt = [&](float z) { return s.shoulder - s.wedge * z / s.length; };
    const float cabinFront = b.cabinShiftZ + b.cabinLength / 2.0f, cabinBack = b.cabinShiftZ - b.cabinLength / 2.0f;
    // The windscreen leans about the cabin box's front, half its rake on each side. The limit
    // keeps its foot 2 cm behind the nose point that topCurve places at 0.3 m from the end, so the
    // profile's points stay in order.
    s.screenFoot = std::min(cabinFront + st.rake / 2.0f, half - 0.32f);
    s.roofFront = cabinFront - st.rake / 2.0f;
    s.bonnetTop = beltAt(s.screenFoot);
    s.noseTop = beltAt(half) - st.noseDrop;
    switch (st.rear) {
        case CarRear::Boot:
            s.roofBack = cabinBack + st.rearRake / 2.0f;
            // The limit keeps the rear glass's foot at least 0.1 m ahead of the tail, where
            // topCurve has its first point.
            s.rearFoot = std::max(cabinBack - st.rearRake / 2.0f, -half + 0.1f);
            s.deckTop = beltAt(s.rearFoot) + st.deckRise;
            s.tailTop = s.deckTop - 0.05f;
            break;
        case CarRear::Hatch:
            s.roofBack = cabinBack + 0.12f;
            s.rearFoot = -half + 0.12f + st.rearRake;
            s.deckTop = beltAt(s.rearFoot) + 0.03f;
            s.tailTop = beltAt(-half) - 0.03f;
            break;
        case CarRear::Square:
            s.roofBack = -half + 0.1f + st.rearRake;
            s.rearFoot = -half + 0.04f;
            s.deckTop = beltAt(s.rearFoot) + 0.06f;
            s.tailTop = beltAt(-half) - 0.02f;
            break;
    }
    s.frontAxle = front.attach.z;
    s.rearAxle = rearAxle;
    // Taking the absolute value lets the wheel given be the left or the right one.
    s.track = 2.0f * std::fabs(front.attach.x);
    s.tyreWidth = tyreWidth;
    s.tyreRadius = front.radius;
    // The wheel's centre hangs restLength below its mount and rises by travel at full bump: a
    // mount at 0.6 with 0.35 of rest length and 0.2 of travel gives 0.45.
    s.wheelTopY = front.attach.y - front.restLength + front.travel;
    return s;
}

LoftDef carBodyLoft(const CarBodyShape& s, CarDetail detail) {
    const bool full = detail == CarDetail::Full, far = detail == CarDetail::Far;
    LoftDef def;
    def.back = -halfLength(s);
    def.front = halfLength(s);
    const ProfileCurve top = topCurve(s), plan = planCurve(s);
    // The section holds its own copies of the shape and curves, so the definition can outlive the
    // CarBodyShape it was made from.
    def.section = [s, top, plan](float z) {
        LoftSection sec;
        sec.top = top.at(z);
        sec.bottom = archBottom(s, z);
        sec.halfWidth = plan.at(z);
        // The roof gives up as much width as the flanks do at the ends, so the lean of the sides
        // stays the same: by default 0.7 - 0.1 = 0.6 at the nose.
        sec.topHalfWidth = s.roofHalfWidth - (s.halfWidth - sec.halfWidth);
        sec.shoulder = s.shoulder - s.wedge * z / s.length;
        return sec;
    };
    def.topRadius = s.topRadius;
    def.bottomRadius = 0.04f;
    // Without rings to round them off, the far form's ends stand square rather than taper.
    def.endRadius = far ? 0.01f : 0.07f;
    def.narrowingHeight = 0.16f;
    // The far form keeps only the rings the profiles bend at: ends, glass and arches.
    def.stations = full ? 26 : far ? 1
                                   : 7;
    def.roundness = full ? 1 : far ? -1
                                   : 0;
    def.endRings = full ? 3 : far ? 0
                                  : 1;
    def.minRingGap = far ? 0.08f : 0.004f;
    def.surfaceNormals = far;
    def.creases = {s.rearFoot, s.roofBack, s.roofFront, s.screenFoot};
    const float r = archRadius(s);
    for (float axle : {s.frontAxle, s.rearAxle}) {
        def.creases.push_back(axle - r - kArchWall);
        def.creases.push_back(axle + r + kArchWall);
        const int steps = full ? 4 : far ? 0
                                         : 1;
        // The creases over an arch are spaced by angle, so they crowd towards its ends, where the
        // curve is steepest. The full form has nine, from -0.97 r to 0.97 r; the coarse one three,
        // at 0 and 0.84 r to each side; the far one only the crown.
        for (int k = -steps; k <= steps; ++k) def.creases.push_back(axle + r * std::sin(1.5f * k / (steps + 0.5f)));
    }
    return def;
}

MeshPtr carBodyMesh(const CarBodyShape& s, CarDetail detail) {
    const LoftDef def = carBodyLoft(s, detail);
    // The layout is the body's box; both forms share the full form's box, so a painted file fits both.
    const engine::render::Bounds box = LoftMesh::build(carBodyLoft(s))->bounds();
    const BodyLayout layout = bodyLayout(box.max - box.min);
    const glm::vec3 centre = box.center();
    // A vertex gets its uv from where it lies in the car, not from its place in the mesh, so forms
    // with different rings still agree on the texture.
    return LoftMesh::build(def, [layout, centre](engine::render::LoftFace face, const glm::vec3& p) {
        return bodyUv(layout, face, p - centre);
    });
}

// Each pane is a stretch of the loft given by a z span and a span around the section, where 0 is
// the middle of the top and negative values lie on the -x side. The loft has the body's own
// detail, so the panes follow that form's surface.
MeshPtr carGlassMesh(const CarBodyShape& s, CarDetail detail) {
    const LoftDef def = carBodyLoft(s, detail);
    std::vector<MeshPtr> parts;
    parts.push_back(LoftMesh::panel(def, s.roofFront + 0.05f, s.screenFoot - 0.03f, -0.25f, 0.25f, kGlassLift));
    const float rearFrom = s.rear == CarRear::Square ? s.rearFoot + 0.02f : s.rearFoot + 0.05f;
    parts.push_back(LoftMesh::panel(def, rearFrom, s.roofBack - 0.04f, -0.23f, 0.23f, kGlassLift));
    // Side windows: the leaning part above the shoulder, split by a pillar on four-door cars.
    const float back = s.rear == CarRear::Boot ? std::max(s.rearFoot + 0.25f, s.roofBack - 0.3f) : s.roofBack - 0.02f;
    const float front = s.screenFoot - 0.12f;
    // The same 0.45 share of the roof is used in carDoors, so the door seam meets the pillar;
    // change both together. By default the pillar is at -0.35 and the windows span -1.2 to -0.4
    // and -0.3 to 0.78.
    const float pillar = s.roofFront - 0.45f * (s.roofFront - s.roofBack);
    for (const float side : {1.0f, -1.0f}) {
        // On the -x side the bounds are negated and swapped, so the lower one still comes first.
        const float a0 = side > 0.0f ? 0.33f : -0.52f, a1 = side > 0.0f ? 0.52f : -0.33f;
        if (s.fourDoors && detail == CarDetail::Full) {
            parts.push_back(LoftMesh::panel(def, back, pillar - 0.05f, a0, a1, kGlassLift));
            parts.push_back(LoftMesh::panel(def, pillar + 0.05f, front, a0, a1, kGlassLift));
        } else {
            parts.push_back(LoftMesh::panel(def, back, front, a0, a1, kGlassLift));
        }
    }
    return merged(parts);
}

MeshPtr carTrimMesh(const CarBodyShape& s, CarDetail detail) {
    // True for the coarse form too, which gets simpler bars and no door lines; plain boxes are
    // chosen by testing for CarDetail::Far itself.
    const bool far = detail != CarDetail::Full;
    const LoftDef def = carBodyLoft(s);
    // A far bumper keeps only the faces that stand out of the body: not its underside, nor its
    // back, which lies inside the body.
    auto bar = [&](const glm::vec3& size, float radius, unsigned hidden) {
        if (detail != CarDetail::Far) return roundedBar(size, radius, far);
        auto m = Mesh::create();
        addPlainBox(*m, glm::vec3(0.0f), size, glm::vec3(1.0f), kFarPlain, hidden);
        // The vertex colours addPlainBox wrote are dropped; carFarForm gives the whole trim its
        // colour when it appends it.
        m->colors.clear();
        return m;
    };
    // A far form's wheel well shows only through the arches: its sides.
    auto well = [&](const glm::vec3& size) {
        if (detail != CarDetail::Far) return roundedBar(size, 0.02f, true);
        auto m = Mesh::create();
        addPlainBox(*m, glm::vec3(0.0f), size, glm::vec3(1.0f), kFarPlain, kPlainSidesOnly);
        m->colors.clear();
        return m;
    };
    std::vector<MeshPtr> parts;
    const float f = halfLength(s);
    // Bumpers: rounded bars across the ends, their faces flush with the body's ends.
    for (const bool front : {true, false}) {
        const EndFace e = endFace(s, front);
        const float depth = 0.14f, height = 0.2f;
        // The bar is narrowed by 35% of the end's taper on each side: by default 2 * (0.88 -
        // 0.035) = 1.69 at the front.
        const float width = 2.0f * (front ? s.halfWidth - 0.35f * s.noseTaper : s.halfWidth - 0.35f * s.tailTaper);
        // The outer face ends 12 mm beyond the body: for a half length of 2.2 the centre is at
        // 2.142 and the face at 2.212. carPlateMesh counts on this figure.
        const float z = front ? f - depth * 0.5f + 0.012f : -f + depth * 0.5f - 0.012f;
        parts.push_back(moved(bar({width, height, depth}, 0.05f, kPlainDown | (front ? kPlainBack : kPlainAhead)),
                              {0.0f, s.sill + 0.02f + height * 0.5f, z}));
        if (front) {
            // The grille between the lamps.
            const float gTop = e.top - 0.05f, gBottom = std::max(s.sill + height + 0.04f, gTop - 0.16f);
            // The grille starts at least 2 cm above the bumper and is left out when a low nose
            // leaves it 4 cm or less. With the nose at 0.95 and the sill at 0.36 it spans 0.74 to
            // 0.9.
            if (gTop > gBottom + 0.04f) {
                parts.push_back(lens({-e.halfWidth + 0.36f, gBottom}, {e.halfWidth - 0.36f, gTop}, e.z + 0.004f, true));
            }
        }
    }
    // Wheel wells: dark blocks between the tyres' inner faces, so the arches never show daylight.
    const float inner = s.track * 0.5f - s.tyreWidth * 0.5f - 0.03f;
    const float r = archRadius(s);
    for (float axle : {s.frontAxle, s.rearAxle}) {
        // The block stops 1 cm short of the arch's crown and of the sill, so it does not show past
        // the body's edge.
        const float yTop = s.wheelTopY + r - 0.01f, yBottom = s.sill + 0.01f;
        parts.push_back(moved(well({2.0f * inner, yTop - yBottom, 2.0f * r}), {0.0f, 0.5f * (yTop + yBottom), axle}));
    }
    // Mirrors at the windscreen's foot: from afar they still stand out of the outline.
    const float mz = s.screenFoot - 0.16f;
    const float my = s.shoulder - s.wedge * mz / s.length + 0.08f;
    for (const float side : {1.0f, -1.0f}) {
        // The mirror's centre lies 0.09 outside the flank and its half width is 0.1, so it reaches
        // 1 cm into the body and leaves no gap. The coarse form gets no mirrors.
        const glm::vec3 at = LoftMesh::point(def, mz, side * LoftMesh::kShoulder);
        const glm::vec3 size{0.2f, 0.12f, 0.09f};
        if (detail == CarDetail::Full) {
            parts.push_back(moved(roundedBar(size, 0.035f), {at.x + side * 0.09f, my, mz}));
        } else if (detail == CarDetail::Far) {
            auto m = Mesh::create();
            addPlainBox(*m, {at.x + side * 0.09f, my, mz}, size, glm::vec3(1.0f), kFarPlain, kPlainSidesOnly);
            m->colors.clear();
            parts.push_back(m);
        }
    }
    if (far) return merged(parts);
    // Door lines: thin dark seams down the flanks.
    const CarDoors doors = carDoors(s);
    std::vector<float> seams{doors.front, doors.pillar};
    // On a two-door body the pillar value is already the door's trailing edge, so the third seam
    // is left out.
    if (s.fourDoors) seams.push_back(doors.back);
    for (float z : seams) {
        for (const float side : {1.0f, -1.0f}) {
            const float a0 = side > 0.0f ? LoftMesh::kShoulder - 0.03f : -LoftMesh::kLowerCorner + 0.02f;
            const float a1 = side > 0.0f ? LoftMesh::kLowerCorner - 0.02f : -LoftMesh::kShoulder + 0.03f;
            parts.push_back(LoftMesh::panel(def, z - 0.005f, z + 0.005f, a0, a1, kLineLift));
        }
    }
    return merged(parts);
}

// Only the head lamps go on the nose; tail and reverse lamps share the tail, the reverse ones 2 cm
// inboard of the others.
MeshPtr carLampMesh(const CarBodyShape& s, CarLamp lamp) {
    const bool front = lamp == CarLamp::Head;
    const EndFace e = endFace(s, front);
    const float z = e.z + (front ? 0.005f : -0.005f);
    std::vector<MeshPtr> parts;
    for (const float side : {1.0f, -1.0f}) {
        glm::vec2 a, b;
        if (lamp == CarLamp::Head) {
            a = {e.halfWidth - 0.32f, e.top - 0.13f};
            b = {e.halfWidth - 0.04f, e.top - 0.04f};
        } else if (lamp == CarLamp::Tail) {
            a = {e.halfWidth - 0.3f, e.top - 0.17f};
            b = {e.halfWidth - 0.04f, e.top - 0.04f};
        } else {
            a = {e.halfWidth - 0.42f, e.top - 0.13f};
            b = {e.halfWidth - 0.32f, e.top - 0.05f};
        }
        // Mirroring negates the x bounds and swaps them, so a stays the lower corner as lens
        // needs: 0.46 to 0.74 becomes -0.74 to -0.46.
        if (side < 0.0f) {
            const float ax = a.x;
            a.x = -b.x;
            b.x = -ax;
        }
        parts.push_back(lens(a, b, z, front));
    }
    return merged(parts);
}

MeshPtr carPlateMesh(const CarBodyShape& s, bool front) {
    const EndFace e = endFace(s, front);
    // Over the bumper, on the end face; the bumper stands 12 mm proud of it, the plate 14.
    const float y = std::min(s.sill + 0.33f, 0.5f * (e.top + s.sill + 0.24f));
    const float z = front ? halfLength(s) + 0.014f : -halfLength(s) - 0.014f;
    const glm::vec2 half{0.22f, 0.06f};
    MeshPtr m = lens({-half.x, y - half.y}, {half.x, y + half.y}, z, front);
    if (front) {
        // Seen from ahead, +x is on the left: the picture is turned so its text reads.
        for (glm::vec2& uv : m->uvs) uv.x = 1.0f - uv.x;
    }
    return m;
}

// Appends a whole cube, then drops the triangles of the unwanted faces. Their vertices stay in the
// mesh, unused, so indices already handed out remain valid. It does not call markChanged; that is
// left to the caller.
void addPlainBox(Mesh& m, const glm::vec3& at, const glm::vec3& size, const glm::vec3& colour, float alpha, unsigned leftOut) {
    // Taken before the append, so that the filter below touches only the new box's triangles.
    const size_t from = m.indices.size();
    m.append(*Mesh::cube(), glm::scale(glm::translate(glm::mat4(1.0f), at), size), glm::vec4(colour, alpha));
    if (leftOut == 0u) return;
    auto faceOf = [](const glm::vec3& n) {
        if (n.y > 0.5f) return kPlainUp;
        if (n.y < -0.5f) return kPlainDown;
        if (n.x < -0.5f) return kPlainLeft;
        if (n.x > 0.5f) return kPlainRight;
        return n.z < 0.0f ? kPlainBack : kPlainAhead;
    };
    std::vector<std::uint32_t> kept(m.indices.begin(), m.indices.begin() + static_cast<std::ptrdiff_t>(from));
    for (size_t i = from; i + 2 < m.indices.size(); i += 3) {
        // One corner's normal decides for the whole triangle, which holds because a cube's faces
        // are flat and the box is only scaled and moved, never turned.
        if ((faceOf(m.normals[m.indices[i]]) & leftOut) != 0u) continue;
        kept.insert(kept.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
    }
    m.indices = std::move(kept);
}

MeshPtr carFarForm(const CarBodyShape& s, float wheelCentreY, const CarFarColours& colours, bool wheels) {
    auto m = Mesh::create();
    const glm::mat4 id(1.0f);
    m->append(*carBodyMesh(s, CarDetail::Far), id, glm::vec4(1.0f));
    // The alpha tells the material what a part is, so it must be one of the far form's values; the
    // body above keeps 1 to show its texture.
    auto plain = [&](const MeshPtr& part, const glm::vec3& colour, float alpha = kFarPlain) {
        m->append(*part, id, glm::vec4(colour, alpha));
    };
    plain(carGlassMesh(s, CarDetail::Far), colours.glass);
    plain(carTrimMesh(s, CarDetail::Far), colours.trim);
    plain(carLampMesh(s, CarLamp::Head), colours.head, kFarGlowing);
    plain(carLampMesh(s, CarLamp::Tail), colours.tail, kFarGlowing);
    plain(carPlateMesh(s, true), colours.plate);
    plain(carPlateMesh(s, false), colours.plate);
    if (!wheels) {
        m->markChanged();
        return m;
    }
    // Wheels: an eight-sided tread and an outer face shaded from the hub out to the tyre, which
    // from afar reads as rim and sidewall. The tread's faces that look up (into the dark well, under
    // the body) or straight down are left out.
    constexpr int kSides = 8;
    // Face 0 looks ahead, 2 up, 4 back and 6 down. Those kept are 0, 4, 5 and 7, which makes 8
    // tread triangles and 8 for the outer face of each wheel.
    constexpr bool kTreadFace[kSides] = {true, false, false, false, true, true, false, true};
    // The octagon a little outside the tyre's circle, so it covers as much of the picture.
    const float hx = s.tyreWidth * 0.5f, r = s.tyreRadius * 1.05f;
    const glm::vec4 tyre(colours.tyre, kFarPlain), hub(colours.hub, kFarPlain);
    // Adds one entry to each of the four vertex arrays, which must stay equally long, and returns
    // its index. The uv can be zero because these parts do not show the texture.
    auto vertex = [&](const glm::vec3& p, const glm::vec3& n, const glm::vec4& c) {
        m->positions.push_back(p);
        m->normals.push_back(n);
        m->uvs.push_back(glm::vec2(0.0f));
        m->colors.push_back(c);
        return static_cast<std::uint32_t>(m->positions.size() - 1);
    };
    for (const float axle : {s.frontAxle, s.rearAxle}) {
        for (const float side : {-1.0f, 1.0f}) {
            const glm::vec3 c{side * s.track * 0.5f, wheelCentreY, axle};
            const std::uint32_t centre = vertex(c + glm::vec3(side * hx, 0.0f, 0.0f), {side, 0.0f, 0.0f}, hub);
            // The half step centres each face on its direction, so face 0 spans -22.5 to 22.5
            // degrees and the wheel rests on a flat side.
            for (int i = 0; i < kSides; ++i) {
                // Face i looks i eighths of a turn up from straight ahead (+z towards +y).
                const float a0 = 6.2831853f * (static_cast<float>(i) - 0.5f) / kSides;
                const float a1 = 6.2831853f * (static_cast<float>(i) + 0.5f) / kSides;
                const glm::vec3 d0{0.0f, std::sin(a0), std::cos(a0)}, d1{0.0f, std::sin(a1), std::cos(a1)};
                if (kTreadFace[i]) {
                    const std::uint32_t a = vertex(c + glm::vec3(-hx, 0.0f, 0.0f) + d0 * r, d0, tyre);
                    const std::uint32_t b = vertex(c + glm::vec3(hx, 0.0f, 0.0f) + d0 * r, d0, tyre);
                    const std::uint32_t e = vertex(c + glm::vec3(hx, 0.0f, 0.0f) + d1 * r, d1, tyre);
                    const std::uint32_t f = vertex(c + glm::vec3(-hx, 0.0f, 0.0f) + d1 * r, d1, tyre);
                    m->indices.insert(m->indices.end(), {a, b, e, a, e, f});
                }
                const std::uint32_t q0 = vertex(c + glm::vec3(side * hx, 0.0f, 0.0f) + d0 * r, {side, 0.0f, 0.0f}, tyre);
                const std::uint32_t q1 = vertex(c + glm::vec3(side * hx, 0.0f, 0.0f) + d1 * r, {side, 0.0f, 0.0f}, tyre);
                // The rim is walked in the same direction on both sides of the car, so the order
                // is reversed on one of them to keep the face looking outward.
                if (side > 0.0f) {
                    m->indices.insert(m->indices.end(), {centre, q1, q0});
                } else {
                    m->indices.insert(m->indices.end(), {centre, q0, q1});
                }
            }
        }
    }
    m->markChanged();
    return m;
}

// The doors keep clear of the arches by at least 5 cm. By default the front edge is min(0.84,
// 0.93) = 0.84, the pillar -0.35 and the rear edge max(-0.93, -1.05) = -0.93; with two doors the
// trailing edge is max(-0.78, -0.8) = -0.78.
CarDoors carDoors(const CarBodyShape& s) {
    const float r = archRadius(s);
    const float front = std::min(s.screenFoot - 0.06f, s.frontAxle - r - 0.05f);
    if (!s.fourDoors) return {front, std::max(s.rearAxle + r + 0.2f, s.roofBack + 0.1f), s.rearAxle + r + 0.05f};
    return {front, s.roofFront - 0.45f * (s.roofFront - s.roofBack), std::max(s.rearAxle + r + 0.05f, s.roofBack - 0.15f)};
}

// Read from the profile without building a mesh; past the roof's ends it gives the height of the
// glass, bonnet or boot.
float carRoofAt(const CarBodyShape& s, float z) { return topCurve(s).at(z); }

MeshPtr roundedBar(const glm::vec3& size, float radius, bool far) {
    LoftDef def;
    def.back = -size.z * 0.5f;
    def.front = size.z * 0.5f;
    const float top = size.y * 0.5f, half = size.x * 0.5f;
    def.section = [top, half, radius](float) {
        return LoftSection{top, -top, half, half, top - radius};
    };
    def.topRadius = radius;
    def.bottomRadius = radius;
    // The cap keeps the roundings of the two ends from meeting in a thin bar: at 0.05 deep a
    // radius of 0.035 is cut to 0.0225.
    def.endRadius = std::min(radius, size.z * 0.45f);
    def.narrowingHeight = 1.0f;
    def.stations = 1;
    def.roundness = far ? 0 : 1;
    def.endRings = far ? 0 : 1;
    return LoftMesh::build(def);
}

}  // namespace content
