// The paintable car body: a box whose six faces are laid out once each on the body texture (no
// face shares texels with another), so a stroke on one side never shows on the other; the stock
// body picture drawn in that layout; and the mesh collider the paint shop casts its touches on.
// Used by the city cars and the garage models alike, so a painted file fits both.
#pragma once

#include "engine/physics/PhysicsTypes.h"
#include "engine/render/LoftMesh.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace content {

// Pixels of the stock body picture and of a painted one.
constexpr int kBodyTextureSize = 1024;

// Where each face of a size-sized box lies on the texture (uv 0..1, v down): both flanks across
// the top, the roof, the floor, the nose and the tail below them, each upright as seen from
// outside, a gutter apart.
struct BodyLayout {
    glm::vec3 size{1.0f};
    float scale = 1.0f;      // uv per metre
    float gutter = 0.0f;     // uv between islands
    glm::vec2 origin{0.0f};  // uv of the layout's top-left corner
};
BodyLayout bodyLayout(const glm::vec3& size);
// uv of a point of a body laid out on face, the point in metres from the layout box's centre.
glm::vec2 bodyUv(const BodyLayout& b, engine::render::LoftFace face, const glm::vec3& fromCentre);
// A layout's box in the car's frame.
struct BodyBox {
    glm::vec3 size{1.0f}, centre{0.0f};
};
// A picture painted on from's layout laid out again on to's: every texel of an island takes the
// colour the same spot of the car (in the car's frame) has on the old island, the nearest edge of
// it where the new box reaches past the old; gutters and margins repeat their island's edge.
engine::render::TexturePtr relaidBodyTexture(const engine::render::Texture& painted, const BodyBox& from, const BodyBox& to);
// A unit box (scaled by its object to size) with that layout's texture coordinates.
std::shared_ptr<engine::render::Mesh> unwrappedBodyMesh(const glm::vec3& size);
inline constexpr const char* kLiveryFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// A police car's stock picture: the paint, stripes down both flanks, the police word on the front
// doors and the car's number on the rear ones, both across the roof; the underside dark.
// Heights and places in the car's frame, metres.
struct BodyLivery {
    glm::vec3 size{1.0f}, centre{0.0f};  // the layout's box
    glm::vec4 paint{1.0f}, stripe{0.1f, 0.2f, 0.6f, 1.0f}, lettering{0.1f, 0.2f, 0.6f, 1.0f};
    float stripeBottom = 0.6f, stripeTop = 0.75f;
    float textHeight = 0.16f;                      // the lettering stands on the stripes
    float wordFrom = 0.0f, wordTo = 1.0f;          // z span of the word
    float numberFrom = -1.0f, numberTo = 0.0f;     // z span of the number
    float roofWordFrom = 0.2f, roofWordTo = 0.5f;  // z spans on the roof, around the light bar
    float roofNumberFrom = -0.5f, roofNumberTo = -0.2f;
    float roofHalfWidth = 0.6f;
    std::string number = "01";
};
engine::render::TexturePtr stockBodyTexture(const BodyLivery& livery);
// The mesh of a renderer scaled by `scale` (colliders take no object scale), with its uvs.
std::shared_ptr<engine::physics::TriangleMesh> paintCollider(const engine::render::Mesh& mesh, const glm::vec3& scale);

}  // namespace content
