/*
 * Fits a box around a focus point along the sun's direction and draws the depth of the casters
 * inside it into a texture. fit() is plain arithmetic; its result goes to render(), which sizes
 * the texture through ensure(), then draws the static batches and after them the renderers that no
 * batch holds. start() must succeed before render(), since it builds the only program used here.
 * The texture, framebuffer and size change together, in ensure() and release().
 */
#include "engine/render/ShadowMap.h"

#include "engine/render/Frustum.h"
#include "engine/render/GpuResources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MotionSmoothing.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatches.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// Takes one combined matrix per draw, light view-projection times model. Batched meshes are
// already in world space, so their model part is the identity.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModel;
void main() {
    gl_Position = uLightModel * vec4(aPosition, 1.0);
}
)";

// Writes no colour: the rasteriser's own depth is the whole output.
const char* const kDepthFragment = R"(
precision highp float;
void main() {}
)";

}  // namespace

ShadowMap::~ShadowMap() { release(); }

ShadowFit ShadowMap::fit(const glm::vec3& focus, const glm::vec3& sunDirection, const ShadowDef& def) {
    ShadowFit f;
    const float len = glm::length(sunDirection);
    // A sun direction of almost no length falls back to straight down instead of dividing by zero.
    const glm::vec3 fwd = len > 1e-6f ? sunDirection / len : glm::vec3(0, -1, 0);
    // A fixed reference keeps the map from turning with anything but the sun.
    const glm::vec3 ref = std::abs(fwd.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // With ref kept away from fwd, the cross product has a usable length to normalise. up needs no
    // normalising, being the product of two perpendicular unit vectors.
    f.right = glm::normalize(glm::cross(ref, fwd));
    f.up = glm::cross(fwd, f.right);
    f.radius = std::max(def.radius, 0.5f);
    const int size = std::max(def.mapSize, 16);
    f.texelSize = 2.0f * f.radius / static_cast<float>(size);
    const float x = glm::dot(focus, f.right), y = glm::dot(focus, f.up);
    // Rounds down to a whole texel along each map axis. With radius 64 and mapSize 1024 a texel is
    // 0.125 m, so x = 10.3 becomes 82 texels, 10.25 m, and the centre moves by -0.05 m along
    // right.
    const float sx = std::floor(x / f.texelSize) * f.texelSize, sy = std::floor(y / f.texelSize) * f.texelSize;
    f.center = focus + f.right * (sx - x) + f.up * (sy - y);
    const float depth = std::max(def.depthRange, 1.0f);
    // Rows of the world-to-clip matrix: x and y across the square, z along the light.
    glm::mat4 m(1.0f);
    // Dividing by the half extents brings the box to -1..1. With radius 64, a point 32 m from the
    // centre along right lands at x = 0.5; depth reaches depthRange to both sides of the centre.
    const glm::vec3 rows[3] = {f.right / f.radius, f.up / f.radius, fwd / depth};
    for (int r = 0; r < 3; ++r) {
        // glm indexes by column first, so row r is spread over four columns; the last one moves
        // the centre to the origin.
        m[0][r] = rows[r].x;
        m[1][r] = rows[r].y;
        m[2][r] = rows[r].z;
        m[3][r] = -glm::dot(rows[r], f.center);
    }
    f.viewProj = m;
    // Halves and then shifts by 0.5, so clip -1 becomes 0 and clip 1 becomes 1.
    glm::mat4 toUnit(0.5f);
    toUnit[3] = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    f.lookup = toUnit * m;
    return f;
}

// Tests only the map's two axes, not the depth along the light. With radius 64 and share 0.8 the
// limit is 51.2 m to each side.
bool ShadowMap::covers(const ShadowFit& fit, const glm::vec3& world, float share) {
    const glm::vec3 d = world - fit.center;
    const float limit = fit.radius * share;
    return std::abs(glm::dot(d, fit.right)) < limit && std::abs(glm::dot(d, fit.up)) < limit;
}

bool ShadowMap::start(std::string& error) {
    if (!m_depth.build(kDepthVertex, kDepthFragment)) {
        error = "shadow depth shader: " + m_depth.error();
        return false;
    }
    // Comes after the build check, so a failed start leaves no texture behind.
    ensure(1);
    return true;
}

void ShadowMap::release() {
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_texture) glDeleteTextures(1, &m_texture);
    // Zeroed names make a second call harmless, as when the destructor follows an explicit
    // release().
    m_fbo = m_texture = 0;
    m_size = 0;
}

// A change of size deletes the old texture, so a name read from texture() before render() may be
// stale afterwards.
void ShadowMap::ensure(int size) {
    if (m_texture && m_size == size) return;
    release();
    m_size = size;
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Filtered comparisons: each lookup already blends the four nearest texels' verdicts.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup returns the result of reference <= stored depth, not the depth itself: 1 means lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (size == 1) {
        // The stand-in: far depth everywhere, nothing in shadow.
        const std::uint32_t far = 0xffffffffu;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
        // Needs no framebuffer, because render() asks for at least 16 texels a side and so never
        // draws into this one.
        return;
    }
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

void ShadowMap::render(Scene& scene, const ShadowFit& fit, const ShadowDef& def, std::uint32_t mask, const glm::vec3& eye, GpuResources& gpu,
                       const StaticBatches& batches, const MotionSmoothing& motion, RenderStats& stats) {
    ensure(std::clamp(def.mapSize, 16, 4096));
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, m_size, m_size);
    // The scissor box and the depth mask both limit glClear, so they are set first; otherwise old
    // depth could survive.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);
    // Back faces cast: the lit side of a closed body is then compared with its far side and does
    // not shadow itself; the offset covers what is left on thin parts.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    m_depth.use();
    const Frustum box(fit.viewProj);
    // The range check comes before the shift, as shifting a 32-bit mask by 32 or more, or by a
    // negative count, is undefined. Layer 5 tests bit 5.
    auto visible = [&](const Bounds& b, int layer) { return layer >= 0 && layer < 32 && (mask >> layer & 1u) && box.intersects(b); };
    auto drawOne = [&](const MeshPtr& mesh, const glm::mat4& model, bool doubleSided) {
        const auto& b = gpu.mesh(mesh);
        if (!b.indexCount) return;
        if (doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
        }
        m_depth.set("uLightModel", fit.viewProj * model);
        glBindVertexArray(b.vao);
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.shadowTriangles += b.indexCount / 3;
    };
    // Glowing (unlit) surfaces cast nothing: a lamp does not darken the street it lights.
    auto casts = [](const Material& m) { return m.castsShadows && m.lit && !m.transparent; };
    for (const auto& s : batches.batches()) {
        if (s.batch.material && casts(*s.batch.material) && visible(s.bounds, s.batch.layer))
            drawOne(s.batch.mesh, glm::mat4(1.0f), s.batch.material->doubleSided);
    }
    for (MeshRenderer* r : scene.findObjectsOfType<MeshRenderer>()) {
        // Batch members already went in through the loop above.
        if (!r->mesh || !r->material || !casts(*r->material) || batches.contains(r)) continue;
        // One form of each caster: a near and a far form both in the map would cast twice.
        if (r->banded() && !r->drawnAt(std::max(r->bandDistance(eye), def.casterFormDistance))) continue;
        if (!visible(r->worldBounds(), r->object().layer())) continue;
        drawOne(r->mesh, motion.model(r->object(), r->transform().localToWorld()), r->material->doubleSided);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace engine::render
