/*
 * Draws one view into the bound framebuffer: opaque batches and meshes, the sky, blob shadows,
 * transparent meshes, then particles. Surface programs are built per set of features when first
 * needed. For each draw prepare() sets the material's GL state, picks a program and hands it the
 * point lights, skipping what is already in place. m_stateOf, m_current and the records in each
 * variant keep track of that, so they must be reset after other code binds programs or state.
 * start() has to succeed before draw() is called.
 */
#include "engine/render/ScenePass.h"

#include "engine/base/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MotionSmoothing.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/StaticBatches.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace engine::render {
namespace {

// Clamping the light's centre to the box gives the box's nearest point. A centre inside the box is
// its own nearest point, so the distance is 0 and the light touches.
bool sphereTouches(const Bounds& b, const glm::vec4& posRange) {
    const glm::vec3 p(posRange);
    const glm::vec3 nearest = glm::clamp(p, b.min, b.max);
    const glm::vec3 d = p - nearest;
    return glm::dot(d, d) <= posRange.w * posRange.w;
}

// Whether a draw's bounds reach the square the sun's map covers.
bool reachesMap(const ShadowFit& fit, const Bounds& b) {
    const glm::vec3 d = b.center() - fit.center;
    // The box counts as its bounding sphere, which may let in a box that just misses but drops
    // none that reaches the map. With radius 22 and half extents (3, 4, 0) the limit is 22 + 5 =
    // 27 m from the centre along either axis.
    const float reach = fit.radius + glm::length(b.extents());
    return std::abs(glm::dot(d, fit.right)) < reach && std::abs(glm::dot(d, fit.up)) < reach;
}

// Bit i switches on kNames[i], so 5 (binary 101) defines LIT and VERTEX_COLOR. The names must stay
// in the order of the feature bits.
std::string definesOf(unsigned features) {
    static const char* const kNames[] = {"LIT", "TEXTURE", "VERTEX_COLOR", "REFLECTION", "SPECULAR",
                                         "FOG", "SUN_SHADOWS", "SOFT_SHADOWS", "PER_VERTEX", "MASKED",
                                         "CARD", "FADE", "POINT_LIGHTS"};
    std::string d;
    for (unsigned i = 0; i < std::size(kNames); ++i)
        if (features >> i & 1u) d += std::string("#define ") + kNames[i] + "\n";
    return d;
}

}  // namespace

bool ScenePass::start(GpuResources& gpu, std::string& error) {
    // Only the plainest program now, the one every other falls back to: the rest are built when first
    // drawn, so the start compiles none that the first frame (or this quality level) never draws.
    if (!variant(0)) {
        error = "surface shader: " + m_buildError;
        return false;
    }
    if (!m_sky.start(error)) return false;
    m_gpu = &gpu;
    if (!m_particles.start(gpu, error)) return false;
    // One unlit, blended material serves all blob shadows; each blob's opacity travels in its
    // vertex colour, so they can share a draw.
    m_shadowTexture = Texture::radial(64, 1.2f, {0, 0, 0});
    m_shadowMaterial = Material::create();
    m_shadowMaterial->lit = false;
    m_shadowMaterial->transparent = true;
    m_shadowMaterial->vertexColor = true;
    m_shadowMaterial->texture = m_shadowTexture;
    return true;
}

// Returns the program for a set of features, building it on first use, or null when that build
// failed now or earlier.
ScenePass::Variant* ScenePass::variant(unsigned features) {
    // Drops bits beyond the known features, which would index past the end of the table.
    features &= (1u << kFeatureCount) - 1u;
    auto& slot = m_variants[features];
    if (!slot) {
        if (m_failed[features]) return nullptr;
        auto v = std::make_unique<Variant>();
        const bool perVertex = features & kPerVertex;
        // The per-vertex bit chooses a different pair of shaders below, so it is left out of the
        // defines.
        const std::string defines = definesOf(features & ~kPerVertex);
        if (!(perVertex ? v->program.build(defines + shaders::kVertexLitVertex, defines + shaders::kVertexLitFragment)
                        : v->program.build(defines + shaders::kSurfaceVertex, defines + shaders::kSurfaceFragment))) {
            m_buildError = v->program.error();
            // Once: its draws fall back to the plain program from now on.
            logf(LogLevel::Error, "render: surface shader {:#x}: {}", features, m_buildError);
            m_failed[features] = true;
            return nullptr;
        }
        logf(LogLevel::Debug, "render: surface program {:#x} built", features);
        slot = std::move(v);
    }
    return slot.get();
}

// The bounds may be null, as for streamed quads; such a draw gets no sun shadows.
unsigned ScenePass::featuresOf(const Material& m, const Bounds* bounds) const {
    unsigned f = 0;
    if (m.lit) f |= kLit;
    if (m.texture || m.renderTexture) f |= kTexture;
    if (m.vertexColor) f |= kVertexColor;
    if (m.vertexColor && m.vertexAlphaMasksTexture) f |= kMasked;
    if (m.reflection && m.reflectionStrength > 0.0f) f |= kReflection;
    if (m.lit && m.specular > 0.0f) f |= kSpecular;
    if (m.fog && m_lighting->fog) f |= kFog;
    if (m.facesCamera) f |= kCard;
    if (m.distanceFade != DistanceFade::None) f |= kFade;
    // Returns before the sun-shadow bits are set; drawShadows() makes up for it by keeping every
    // blob shadow in a per-vertex view.
    if (m_perVertex) return f | kPerVertex;
    // Past the map's square the lookups would only ever answer "lit".
    if (m.lit && m_shadow && bounds && reachesMap(*m_shadow, *bounds)) {
        f |= kSunShadows;
        if (m_lighting->shadows.softness > 0.0f) f |= kSoftShadows;
    }
    return f;
}

void ScenePass::setViewUniforms(GlProgram& p) {
    const LightingDef& lighting = *m_lighting;
    p.set("uViewProj", m_viewProj);
    p.set("uSunDirection", lighting.sunDirection);
    // Light colours are given as seen; the shader adds light in linear terms.
    const glm::vec3 sun = lighting.sunColor * lighting.sunIntensity;
    // Squaring approximates the step from screen to linear light. The intensity is squared along
    // with the colour, so an intensity of 2 gives four times the linear light.
    p.set("uSunColor", sun * sun);
    p.set("uAmbient", lighting.ambient * lighting.ambient);
    p.set("uGroundAmbient", lighting.groundAmbient * lighting.groundAmbient);
    p.set("uExposure", lighting.exposure);
    if (m_shadow) {
        // Texture units are fixed: 0 for the surface texture, 1 for the reflection cube and 2 for
        // the sun's map, which draw() binds once per view.
        p.set("uShadowMap", 2);
        // A texel's share of the map's width, which is its step in texture coordinates: 0.043 m on
        // a map of radius 22 m is 0.043 / 44, or about 1/1024.
        const float texel = m_shadow->texelSize / (2.0f * m_shadow->radius);
        p.set("uShadowLookup", m_shadow->lookup);
        p.set("uShadowParams", glm::vec3(texel * std::max(lighting.shadows.softness, 0.0f), m_shadow->texelSize * 1.5f, 0.8f));
    }
    p.set("uFogColor", lighting.fogColor);
    p.set("uFogRange", glm::vec2(lighting.fogStart, lighting.fogEnd));
    p.set("uCameraPosition", m_camPos);
    p.set("uTexture", 0);
    p.set("uReflection", 1);
}

void ScenePass::useProgram(unsigned features, const Material& m) {
    Variant* v = variant(features);
    // A program that failed to build is replaced by the plain one, which start() made sure exists.
    if (!v) v = variant(0);
    if (v != m_current) {
        v->program.use();
        m_current = v;
    }
    // GL keeps uniforms per program, so each variant records the view and material it last
    // received. A new view also clears its material and light records, which makes both be sent
    // again.
    if (v->view != m_view) {
        setViewUniforms(v->program);
        v->view = m_view;
        v->boundLights = ~0u;
        v->material = nullptr;
    }
    // Compared by address, so a material must not change while a view is being drawn.
    if (v->material != &m) {
        setMaterialUniforms(m);
        v->material = &m;
    }
}

// The order counts: useLights() writes to m_current, which useProgram() sets. Without bounds a
// draw gets no point lights.
void ScenePass::prepare(const Material& m, const Bounds* bounds) {
    if (m_stateOf != &m) {
        setMaterialState(m);
        m_stateOf = &m;
    }
    unsigned features = featuresOf(m, bounds);
    const std::uint32_t lights = bounds && (features & kLit) ? lightsReaching(*bounds) : 0u;
    if (lights) features |= kPointLights;
    useProgram(features, m);
    if (lights) useLights(lights);
}

// The lights this view shades with: the nearest ones whose reach the view can see.
void ScenePass::gatherPointLights(Scene& scene, const Frustum& frustum, const glm::vec3& camPos) {
    std::vector<PointLight*> seen;
    for (PointLight* l : scene.findObjectsOfType<PointLight>()) {
        if (frustum.intersectsSphere(l->transform().position(), l->range)) seen.push_back(l);
    }
    m_viewLights.clear();
    // The colour is squared into linear terms but the intensity is not, unlike the sun's: here an
    // intensity of 2 gives twice the light.
    for (const PointLight* l : PointLight::nearest(seen, camPos))
        m_viewLights.push_back({glm::vec4(l->transform().position(), l->range), glm::vec4(l->color * l->color * l->intensity, 1.0f)});
    // Keeps the highest count among the frame's views, not their sum.
    m_stats.pointLights = std::max(m_stats.pointLights, static_cast<int>(m_viewLights.size()));
}

// Hands the shader only the lights that reach a draw, and a draw no light reaches gets a program
// without the light loop: on the software rasteriser every light costs each lit pixel (a loop of
// no turns costs one), and a beacon's glow touches a few street blocks, not the whole view.
std::uint32_t ScenePass::lightsReaching(const Bounds& b) const {
    // Bit i stands for m_viewLights[i], so a mask is valid only for the view whose lights were
    // gathered last.
    std::uint32_t mask = 0;
    for (size_t i = 0; i < m_viewLights.size(); ++i)
        if (sphereTouches(b, m_viewLights[i].posRange)) mask |= 1u << i;
    return mask;
}

void ScenePass::useLights(std::uint32_t mask) {
    if (mask == m_current->boundLights) return;
    m_current->boundLights = mask;
    // The arrays hold kMaxPerView lights, so gatherPointLights() must not keep more than that.
    std::array<glm::vec4, PointLight::kMaxPerView> posRange{}, colour{};
    int n = 0;
    // Packs the chosen lights to the front: mask 5 (binary 101) sends lights 0 and 2 as entries 0
    // and 1, with a count of 2.
    for (size_t i = 0; i < m_viewLights.size(); ++i) {
        if (!(mask >> i & 1u)) continue;
        posRange[static_cast<size_t>(n)] = m_viewLights[i].posRange;
        colour[static_cast<size_t>(n)] = m_viewLights[i].colour;
        ++n;
    }
    GlProgram& p = m_current->program;
    p.set("uLightCount", n);
    p.set("uLightPosRange", posRange.data(), n);
    p.set("uLightColor", colour.data(), n);
}

void ScenePass::setMaterialUniforms(const Material& m) {
    GlProgram& p = m_current->program;
    p.set("uColor", m.color);
    p.set("uSpecular", m.specular);
    p.set("uReflectionStrength", std::clamp(m.reflectionStrength, 0.0f, 1.0f));
    if (m.distanceFade != DistanceFade::None)
        p.set("uFade", glm::vec3(m.fadeStart, m.fadeLength, m.distanceFade == DistanceFade::In ? 1.0f : -1.0f));
    // Must make the same choice as setMaterialState(): a target that has been drawn is bound as
    // its GL texture and needs the flip, while the CPU copy has its top row first and does not.
    const bool live = m.renderTexture && m_targets->find(m.renderTexture->id()) != m_targets->end();
    if (live) {
        // GL keeps a framebuffer's rows bottom-up; flip v so uv (0, 0) stays the picture's top left.
        p.set("uUvScaleOffset", glm::vec4(m.textureScale.x, -m.textureScale.y, m.textureOffset.x, 1.0f - m.textureOffset.y));
    } else {
        p.set("uUvScaleOffset", glm::vec4(m.textureScale, m.textureOffset));
    }
}

// Bindings, blending and culling belong to the context, not to a program, so they are set when the
// material changes even if the program stays the same.
void ScenePass::setMaterialState(const Material& m) {
    if (m.texture || m.renderTexture) {
        glActiveTexture(GL_TEXTURE0);
        auto live = m.renderTexture ? m_targets->find(m.renderTexture->id()) : m_targets->end();
        if (live != m_targets->end())
            glBindTexture(GL_TEXTURE_2D, live->second.color);
        else
            glBindTexture(GL_TEXTURE_2D, m_gpu->texture(m.renderTexture ? m.renderTexture->texture() : m.texture));
    }
    if (m.reflection && m.reflectionStrength > 0.0f) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_CUBE_MAP, m_gpu->cubeMap(m.reflection));
        // Unit 0 is made active again because later texture binds expect it.
        glActiveTexture(GL_TEXTURE0);
    }
    if (m.transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still hidden by nearer opaque ones but write no depth, so they
        // cannot cut away other transparent things drawn after them.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

// Writes to m_current, so prepare() must have run for this draw.
void ScenePass::drawMesh(const MeshPtr& mesh, const glm::mat4& model) {
    const auto& b = m_gpu->mesh(mesh);
    if (!b.indexCount) return;
    m_current->program.set("uModel", model);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: with
    // scale (2, 1, 1) positions stretch by 2 in x while normals shrink by half.
    m_current->program.set("uNormalMatrix", glm::mat3(glm::inverseTranspose(glm::mat3(model))));
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
    ++m_stats.drawCalls;
    m_stats.triangles += b.indexCount / 3;
}

void ScenePass::drawStream(const Material& m) {
    if (m_streamIndices.empty()) return;
    prepare(m, nullptr);
    // Streamed corners are already in world space, so the model matrix is the identity.
    m_current->program.set("uModel", glm::mat4(1.0f));
    m_current->program.set("uNormalMatrix", glm::mat3(1.0f));
    unsigned vao = m_gpu->stream(m_streamVertices.data(), m_streamVertices.size(), m_streamIndices.data(), m_streamIndices.size());
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_streamIndices.size()), GL_UNSIGNED_INT, nullptr);
    ++m_stats.drawCalls;
    m_stats.triangles += static_cast<int>(m_streamIndices.size() / 3);
}

void ScenePass::pushQuad(const glm::vec3 corners[4], const glm::vec4& c) {
    // Indices count from the vertices already in the list, so many quads share one draw: the
    // second quad starts at 4 and adds 4, 6, 5, 4, 7, 6.
    auto base = static_cast<std::uint32_t>(m_streamVertices.size());
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        m_streamVertices.push_back({{corners[i].x, corners[i].y, corners[i].z}, {0, 1, 0}, {uv[i][0], uv[i][1]}, {c.x, c.y, c.z, c.w}});
    }
    for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) m_streamIndices.push_back(base + k);
}

bool ScenePass::visible(const RenderView& cam, const Frustum& frustum, const Bounds& b, int layer, const glm::vec3& camPos) {
    if (!cam.layerVisible(layer)) return false;
    glm::vec3 c = b.center();
    float radius = glm::length(b.extents());
    // Measured to the near side of the bounding sphere: a centre 520 m away with radius 30 counts
    // as 490 and stays within a limit of 500. Things on hidden layers return earlier and are not
    // counted as culled.
    if (glm::length(c - camPos) - radius > cam.cullDistance(layer) || !frustum.intersects(b)) {
        ++m_stats.culled;
        return false;
    }
    return true;
}

void ScenePass::draw(Scene& scene, const RenderView& cam, const LightingDef& lighting, const StaticBatches& batches,
                     const FrameTargets& targets,
                     const MotionSmoothing& motion) {
    // These point at the caller's arguments and are good only during this call.
    m_lighting = &lighting;
    m_targets = &targets;
    m_perVertex = cam.perVertexLighting;
    glm::mat4 viewProj = cam.proj * cam.view;
    glm::vec3 camPos = cam.position;
    Frustum frustum(viewProj);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Must come before the clear: glClear leaves the depth buffer alone while depth writes are
    // off.
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);  // left-handed frame: front faces wind clockwise on screen
    glCullFace(GL_BACK);
    switch (cam.clear) {
        case CameraClear::Sky: glClear(GL_DEPTH_BUFFER_BIT); break;  // the sky fills what stays empty
        case CameraClear::SolidColor:
            glClearColor(cam.background.x, cam.background.y, cam.background.z, cam.background.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m_shadowTextureName);
    glActiveTexture(GL_TEXTURE0);
    m_viewProj = viewProj;
    m_camPos = camPos;
    // A new number makes every variant's view record stale, so each gets the camera and light
    // uniforms again when first used. The resets below do the same for the program and material
    // state that other passes may have replaced.
    ++m_view;
    m_current = nullptr;
    m_stateOf = nullptr;
    gatherPointLights(scene, frustum, camPos);

    // Opaque things by their order, then front to back: the software rasteriser then skips hidden
    // pixels early.
    m_opaque.clear();
    for (const auto& s : batches.batches()) {
        if (!visible(cam, frustum, s.bounds, s.batch.layer, camPos)) continue;
        // Batched meshes are in world space already, hence the identity matrix.
        m_opaque.push_back({glm::length(s.bounds.center() - camPos), s.batch.material.get(), &s.batch.mesh, glm::mat4(1.0f),
                            s.bounds});
    }
    std::vector<Transparent> transparent;
    for (MeshRenderer* r : scene.findObjectsOfType<MeshRenderer>()) {
        // Renderers merged into a static batch were added above and would otherwise be drawn
        // twice.
        if (!r->mesh || !r->material || batches.contains(r)) continue;
        if (r->banded() && !r->drawnAt(r->bandDistance(camPos))) continue;
        Bounds b = r->worldBounds();
        if (!visible(cam, frustum, b, r->object().layer(), camPos)) continue;
        if (r->material->transparent) {
            transparent.push_back({glm::length(b.center() - camPos), r, b});
            continue;
        }
        m_opaque.push_back({glm::length(b.center() - camPos), r->material.get(), &r->mesh,
                            motion.model(r->object(), r->transform().localToWorld()), b});
    }
    std::sort(m_opaque.begin(), m_opaque.end(), [](const Opaque& a, const Opaque& b) {
        // The draw order outweighs distance: a lower order goes first even when it is farther
        // away.
        if (a.material->drawOrder != b.material->drawOrder) return a.material->drawOrder < b.material->drawOrder;
        return a.distance < b.distance;
    });
    for (const auto& o : m_opaque) {
        prepare(*o.material, &o.bounds);
        drawMesh(*o.mesh, o.model);
    }
    if (cam.clear == CameraClear::Sky) {
        m_sky.draw(viewProj, camPos, lighting);
        m_current = nullptr;  // the sky bound its own program
    }

    drawShadows(scene, cam);

    // Blending lays each surface over what is already there, so the farthest must go first.
    std::sort(transparent.begin(), transparent.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    for (const auto& t : transparent) {
        prepare(*t.renderer->material, &t.bounds);
        drawMesh(t.renderer->mesh, motion.model(t.renderer->object(), t.renderer->transform().localToWorld()));
    }
    m_particles.draw(scene, cam, lighting, m_stats);
    m_current = nullptr;  // the particles bound programs and state of their own
    m_stateOf = nullptr;
    // Depth writes go back on because render() clears the depth buffer before its first camera,
    // and that clear would otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Shadows lie on the ground under everything else that is see-through.
void ScenePass::drawShadows(Scene& scene, const RenderView& cam) {
    m_streamVertices.clear();
    m_streamIndices.clear();
    for (BlobShadow* s : scene.findObjectsOfType<BlobShadow>()) {
        if (!cam.layerVisible(s->object().layer())) continue;
        glm::vec3 p = s->transform().position();
        // The depth map draws the real shadow here.
        if (m_shadow && !m_perVertex && ShadowMap::covers(*m_shadow, p)) continue;
        float a = s->currentOpacity();
        auto g = s->groundUnder();
        // A fully faded shadow, or one with no ground under it, adds no quad.
        if (a <= 0.0f || !g) continue;
        glm::vec3 f = s->transform().forward();
        f.y = 0.0f;
        // The heading is flattened onto the ground plane. An object pointing straight up or down
        // has none left, so the shadow lies along +z, which also avoids normalising a zero vector.
        f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0, 0, 1);
        // A quarter turn on the ground: forward (0, 0, 1) gives right (1, 0, 0).
        glm::vec3 rgt(f.z, 0.0f, -f.x);
        // Raised 3 cm above the ground so that the two surfaces do not flicker through each other.
        glm::vec3 c(p.x, *g + 0.03f, p.z);
        glm::vec3 hx = rgt * (s->width * 0.5f), hz = f * (s->length * 0.5f);
        const glm::vec3 corners[4] = {c - hx - hz, c + hx - hz, c + hx + hz, c - hx + hz};
        pushQuad(corners, {1, 1, 1, a});
    }
    if (!m_streamIndices.empty()) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The negative offset pulls the quads slightly towards the viewer in depth, so they win
        // over ground at almost the same depth. It is switched off after the draw, or later
        // surfaces would shift too.
        glPolygonOffset(-1.0f, -1.0f);
        m_shadowMaterial->doubleSided = true;
        drawStream(*m_shadowMaterial);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

}  // namespace engine::render
