// A car's drawn shape from its side and plan profiles: the painted body (lofted, wheel arches cut
// over the wheels at full bump, laid out on the body texture), the glass, the dark trim (bumpers,
// grille, wheel wells, mirrors, door lines), the lamps, and a far form of a few hundred triangles.
// Shared by the police cars and the traffic; pure functions of a CarBodyShape.
#pragma once

#include "engine/render/LoftMesh.h"
#include "engine/render/Mesh.h"
#include "engine/vehicle/VehicleDef.h"

#include <glm/vec3.hpp>

#include <vector>

namespace content {

enum class CarRear { Boot,
                     Hatch,
                     Square };

// Lengths in m in the car's frame (x right, y up, z forward; the body's middle at z = 0).
struct CarBodyShape {
    float length = 4.4f;
    float halfWidth = 0.88f;
    float sill = 0.36f;          // underside between the wheels
    float shoulder = 1.1f;       // top of the doors at the middle
    float wedge = 0.0f;          // the shoulder climbs this much from the nose to the tail
    float noseTop = 0.95f;       // top of the nose at the front bumper
    float bonnetTop = 1.12f;     // at the foot of the windscreen
    float roof = 1.55f;          // roof height
    float roofHalfWidth = 0.7f;  // the roof's half width, narrower than the flanks
    float screenFoot = 0.9f;     // z of the windscreen's foot
    float roofFront = 0.1f;      // z where the windscreen meets the roof
    float roofBack = -0.9f;      // z where the roof meets the rear glass
    float rearFoot = -1.6f;      // z of the rear glass's foot
    float deckTop = 1.15f;       // boot lid at the rear glass's foot
    float tailTop = 1.1f;        // at the rear bumper
    float noseTaper = 0.1f;      // half width lost towards the very ends (rounded plan)
    float tailTaper = 0.06f;
    float topRadius = 0.12f;
    CarRear rear = CarRear::Boot;
    bool fourDoors = true;
    // Wheels: axles' z, the tyres' track and width, and where a wheel's centre rises to at full
    // bump; the arches clear that with archClearance to spare.
    float frontAxle = 1.35f, rearAxle = -1.35f;
    float track = 1.6f, tyreWidth = 0.24f, tyreRadius = 0.34f;
    float wheelTopY = 0.45f;
    float archClearance = 0.03f;
};

// How a body is drawn over its boxes: its rear, the rake of its glass (horizontal run, m), how far
// the nose drops below the belt line (m), the boot lid's rise over it, the roof's share of the
// body's width, the belt line's climb to the tail (m), and two doors a side or one.
struct CarBodyStyle {
    CarRear rear;
    float rake, rearRake, noseDrop, deckRise, roofNarrow, wedge;
    bool fourDoors;
};
// The boxes a car's colliders are made of: the chassis from `floor` up, the cabin on it.
struct CarBoxes {
    float length, width, floor, bodyHeight, cabinLength, cabinHeight, cabinShiftZ;
};
// The shape that fills those boxes in that style, its arches over the front wheel's kind of wheel
// at full bump on both axles (the rear one at rearAxle).
CarBodyShape carBodyShape(const CarBoxes& b, const CarBodyStyle& st, const engine::vehicle::WheelDef& front, float rearAxle,
                          float tyreWidth);

// How finely a body is built: the police cars' own form, the coarse one the traffic drives with
// (a few hundred triangles), and the far form seen past the switching distance (about two hundred).
enum class CarDetail { Full,
                       Coarse,
                       Far };

// The loft of the painted body.
engine::render::LoftDef carBodyLoft(const CarBodyShape& s, CarDetail detail = CarDetail::Full);
float archRadius(const CarBodyShape& s);

// The body's triangle mesh laid out on the paintable texture (see BodyUnwrap.h); every form on the
// full form's layout, so a painted body shows on each.
engine::render::MeshPtr carBodyMesh(const CarBodyShape& s, CarDetail detail = CarDetail::Full);
// The glass (windscreen, side and rear windows) on the body, one mesh.
engine::render::MeshPtr carGlassMesh(const CarBodyShape& s, CarDetail detail = CarDetail::Full);
// Bumpers, grille, wheel wells, mirrors and door lines, one dark mesh (the far form: bumpers and
// wells alone).
engine::render::MeshPtr carTrimMesh(const CarBodyShape& s, CarDetail detail = CarDetail::Full);
// The plain parts' colours of a far form.
struct CarFarColours {
    glm::vec3 glass, trim, head, tail, plate, tyre, hub;
};
// The far form as one mesh for one draw: the far body in white with vertex alpha 1 (it shows the
// body's texture), the plain parts in their colours: glass, bumpers and wells, plates, and (with
// wheels) four eight-sided wheels at rest with their centres at wheelCentreY; the head and tail
// lamps glowing. Without wheels, the car's wheel set draws its own far form on the turning wheels.
// Drawn with a material that has vertexColor and vertexAlphaMasksTexture.
engine::render::MeshPtr carFarForm(const CarBodyShape& s, float wheelCentreY, const CarFarColours& colours, bool wheels = true);
// The vertex alphas of a far form's plain parts: lit, or glowing like a lamp.
constexpr float kFarPlain = 0.0f, kFarGlowing = 0.5f;
// A plain box's faces by the way they look (bits), for leaving out those nothing ever sees.
enum PlainFace : unsigned { kPlainUp = 1u,
                            kPlainDown = 2u,
                            kPlainLeft = 4u,
                            kPlainRight = 8u,
                            kPlainBack = 16u,
                            kPlainAhead = 32u };
constexpr unsigned kPlainSidesOnly = kPlainUp | kPlainDown;
// A plain box (size along x, y, z, centred at `at`) added to a mesh in one colour with a far form's
// plain alpha, without the faces in leftOut.
void addPlainBox(engine::render::Mesh& m, const glm::vec3& at, const glm::vec3& size, const glm::vec3& colour,
                 float alpha = kFarPlain, unsigned leftOut = 0u);
// Lamps as flat lenses a few mm proud of the nose and tail.
enum class CarLamp { Head,
                     Tail,
                     Reverse };
engine::render::MeshPtr carLampMesh(const CarBodyShape& s, CarLamp lamp);
// A number plate over the bumper, facing out, its picture upright over uv 0..1.
engine::render::MeshPtr carPlateMesh(const CarBodyShape& s, bool front);
// The door seams' z, front to back: the front doors' leading edge, the pillar between front and
// rear doors (four-door bodies; else the door's trailing edge), the rear doors' trailing edge.
struct CarDoors {
    float front, pillar, back;
};
CarDoors carDoors(const CarBodyShape& s);
// Height of the roof's middle at z (for what stands on it).
float carRoofAt(const CarBodyShape& s, float z);
// A box with rounded edges, size along x, y, z, centred on the origin (light bars, mirrors).
engine::render::MeshPtr roundedBar(const glm::vec3& size, float radius, bool far = false);

}  // namespace content
