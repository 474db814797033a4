#include "engine/render/Renderer.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuResources.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/LensFlare.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/Shaders.h"
#include "engine/render/StaticBatcher.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace engine::render {
namespace {

struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool colorIsTexture = false;
};

void freeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.colorIsTexture && t.color) glDeleteTextures(1, &t.color);
    if (!t.colorIsTexture && t.color) glDeleteRenderbuffers(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

void ensureTarget(Target& t, int w, int h, bool colorTexture) {
    if (t.fbo && t.width == w && t.height == h) return;
    freeTarget(t);
    t.width = w;
    t.height = h;
    t.colorIsTexture = colorTexture;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (colorTexture) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    } else {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    }
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

// Reads the bound read framebuffer into a texture, turning GL's bottom-up rows top-first.
TexturePtr readPixels(int w, int h, bool opaque = true) {
    std::vector<std::uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<std::uint8_t> flipped(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::copy_n(&raw[static_cast<size_t>(h - 1 - y) * row], row, &flipped[y * row]);
    if (opaque)
        for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // a screenshot is opaque
    return Texture::fromRgba(w, h, std::move(flipped));
}

TexturePtr makeRadialTexture(int size, float hardness, const glm::vec3& rgb) {
    auto t = Texture::create(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            a = std::pow(a, hardness);
            t->setPixel(x, y, glm::vec4(rgb, a));
        }
    }
    t->filter = TextureFilter::Linear;
    t->wrap = TextureWrap::Clamp;
    return t;
}

struct BatchState {
    StaticBatch batch;
    Bounds bounds;
    std::vector<Handle<MeshRenderer>> members;
    std::vector<char> active;
};

struct Transparent {
    float distance;
    const MeshRenderer* renderer;
    Bounds bounds;
};

// What one pass draws from: a camera's settings, or one face of a cube-map capture.
struct View {
    glm::mat4 view{1.0f};
    glm::mat4 proj{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
    CameraClear clear = CameraClear::Sky;
    glm::vec4 background{0, 0, 0, 1};
    std::uint32_t mask = ~0u;
    std::array<float, 32> cull{};
    float farClip = 1000.0f;
    bool layerVisible(int layer) const { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }
    float cullDistance(int layer) const {
        float d = layer >= 0 && layer < 32 ? cull[static_cast<size_t>(layer)] : 0.0f;
        return d > 0.0f ? std::min(d, farClip) : farClip;
    }
};

View viewOf(const Camera& cam, float aspect) {
    View v;
    v.view = cam.viewMatrix();
    v.proj = cam.projectionMatrix(aspect);
    v.position = cam.transform().position();
    v.right = cam.transform().right();
    v.up = cam.transform().up();
    v.clear = cam.clear;
    v.background = cam.backgroundColor;
    v.mask = cam.cullingMask;
    v.cull = cam.layerCullDistances;
    v.farClip = cam.farClip;
    return v;
}

struct Opaque {
    float distance;
    const Material* material;
    const MeshPtr* mesh;
    glm::mat4 model;
    Bounds bounds;
};

// A point light as the lit shader takes it.
struct ShaderLight {
    glm::vec4 posRange;
    glm::vec4 colour;
};

bool sphereTouches(const Bounds& b, const glm::vec4& posRange) {
    const glm::vec3 p(posRange);
    const glm::vec3 nearest = glm::clamp(p, b.min, b.max);
    const glm::vec3 d = p - nearest;
    return glm::dot(d, d) <= posRange.w * posRange.w;
}

}  // namespace

struct Renderer::Impl {
    RendererDef def;
    std::unique_ptr<GlContext> context;  // offscreen only; destroyed last
    bool ok = false;
    std::string error;
    std::unique_ptr<GpuResources> gpu;
    GlProgram surface, sky, flat;
    unsigned emptyVao = 0;
    unsigned vao2D = 0, vbo2D = 0, ibo2D = 0;
    Target frame;
    std::unordered_map<std::uint64_t, Target> targets;
    std::vector<DrawList2D> overlays;
    RenderStats stats, last;
    bool captureWindow = false;
    TexturePtr windowCapture;
    bool drewFrame = false;
    TexturePtr particleTexture, shadowTexture, flareTexture;
    MaterialPtr shadowMaterial;
    // Static batches of the current scene.
    const Scene* batchScene = nullptr;
    std::vector<BatchState> batches;
    std::unordered_map<const MeshRenderer*, std::pair<std::size_t, std::size_t>> batchedIndex;
    std::vector<Opaque> opaque;
    std::vector<ShaderLight> viewLights;
    std::uint32_t boundLights = ~0u;  // which of viewLights the shader holds; ~0: not yet set
    std::vector<GpuVertex> streamVertices;
    std::vector<std::uint32_t> streamIndices;
    std::int64_t frameCounter = 0;
    LightingDef lighting;

    ~Impl() {
        if (!ok) return;
        for (auto& [id, t] : targets) freeTarget(t);
        freeTarget(frame);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (vao2D) glDeleteVertexArrays(1, &vao2D);
        if (vbo2D) glDeleteBuffers(1, &vbo2D);
        if (ibo2D) glDeleteBuffers(1, &ibo2D);
        gpu.reset();
    }

    bool start() {
        if (!surface.build(shaders::kSurfaceVertex, shaders::kSurfaceFragment)) return fail("surface shader: " + surface.error());
        if (!sky.build(shaders::kSkyVertex, shaders::kSkyFragment)) return fail("sky shader: " + sky.error());
        if (!flat.build(shaders::k2DVertex, shaders::k2DFragment)) return fail("2D shader: " + flat.error());
        gpu = std::make_unique<GpuResources>();
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &vao2D);
        glGenBuffers(1, &vbo2D);
        glGenBuffers(1, &ibo2D);
        glBindVertexArray(vao2D);
        glBindBuffer(GL_ARRAY_BUFFER, vbo2D);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo2D);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
        glBindVertexArray(0);
        particleTexture = makeRadialTexture(64, 1.6f, {1, 1, 1});
        shadowTexture = makeRadialTexture(64, 1.2f, {0, 0, 0});
        flareTexture = makeRadialTexture(64, 2.5f, {1, 1, 1});
        shadowMaterial = Material::create();
        shadowMaterial->lit = false;
        shadowMaterial->transparent = true;
        shadowMaterial->vertexColor = true;
        shadowMaterial->texture = shadowTexture;
        ok = true;
        return true;
    }

    bool fail(std::string message) {
        error = std::move(message);
        logf(LogLevel::Error, "render: {}", error);
        return false;
    }

    // --- static batches ---

    void rebuildBatches(const Scene& scene) {
        batches.clear();
        batchedIndex.clear();
        batchScene = &scene;
        std::vector<BatchItem> items;
        std::vector<MeshRenderer*> renderers;
        if (!def.staticBatching) return;
        for (MeshRenderer* r : scene.findObjectsOfType<MeshRenderer>()) {
            if (!r->object().isStatic() || !r->mesh || !r->material || r->material->transparent) continue;
            items.push_back({r->mesh, r->material, r->transform().localToWorld(), r->object().layer(), renderers.size()});
            renderers.push_back(r);
        }
        for (auto& b : StaticBatcher::build(items, def.staticCellSize)) {
            BatchState s;
            s.bounds = b.mesh->bounds();
            for (std::size_t m : b.members) {
                batchedIndex[renderers[m]] = {batches.size(), s.members.size()};
                s.members.push_back(renderers[m]->handle<MeshRenderer>());
                s.active.push_back(1);
            }
            s.batch = std::move(b);
            batches.push_back(std::move(s));
        }
    }

    // Scenery switched on or off re-merges only the batches it belongs to.
    void refreshBatches() {
        for (auto& s : batches) {
            bool changed = false;
            for (size_t i = 0; i < s.members.size(); ++i) {
                MeshRenderer* r = s.members[i].get();
                char a = (r && !r->destroyed() && r->isActiveAndEnabled()) ? 1 : 0;
                if (a != s.active[i]) {
                    s.active[i] = a;
                    changed = true;
                }
            }
            if (!changed) continue;
            auto mesh = Mesh::create();
            for (size_t i = 0; i < s.members.size(); ++i) {
                MeshRenderer* r = s.members[i].get();
                if (s.active[i] && r && r->mesh) mesh->append(*r->mesh, r->transform().localToWorld());
            }
            mesh->markChanged();
            s.batch.mesh = mesh;
            s.bounds = mesh->bounds();
        }
    }

    bool inBatch(const MeshRenderer* r) const {
        auto it = batchedIndex.find(r);
        if (it == batchedIndex.end()) return false;
        return batches[it->second.first].members[it->second.second].get() == r;
    }

    // --- drawing ---

    void setLighting(const glm::mat4& viewProj, const glm::vec3& camPos) {
        surface.use();
        surface.set("uViewProj", viewProj);
        surface.set("uSunDirection", lighting.sunDirection);
        surface.set("uSunColor", lighting.sunColor * lighting.sunIntensity);
        surface.set("uAmbient", lighting.ambient);
        surface.set("uFogColor", lighting.fogColor);
        surface.set("uFogRange", glm::vec2(lighting.fogStart, lighting.fogEnd));
        surface.set("uCameraPosition", camPos);
        surface.set("uTexture", 0);
        surface.set("uReflection", 1);
    }

    // The lights this view shades with: the nearest ones whose reach the view can see.
    void gatherPointLights(Scene& scene, const Frustum& frustum, const glm::vec3& camPos) {
        std::vector<PointLight*> seen;
        for (PointLight* l : scene.findObjectsOfType<PointLight>()) {
            if (frustum.intersectsSphere(l->transform().position(), l->range)) seen.push_back(l);
        }
        viewLights.clear();
        for (const PointLight* l : PointLight::nearest(seen, camPos))
            viewLights.push_back({glm::vec4(l->transform().position(), l->range), glm::vec4(l->color * l->intensity, 1.0f)});
        boundLights = ~0u;
        stats.pointLights = std::max(stats.pointLights, static_cast<int>(viewLights.size()));
    }

    // Hands the shader only the lights that reach a draw: on the software rasteriser every light
    // costs each lit pixel, and a beacon's glow touches a few street blocks, not the whole view.
    void useLightsFor(const Bounds& b) {
        std::uint32_t mask = 0;
        for (size_t i = 0; i < viewLights.size(); ++i)
            if (sphereTouches(b, viewLights[i].posRange)) mask |= 1u << i;
        if (mask == boundLights) return;
        boundLights = mask;
        std::array<glm::vec4, PointLight::kMaxPerView> posRange{}, colour{};
        int n = 0;
        for (size_t i = 0; i < viewLights.size(); ++i) {
            if (!(mask >> i & 1u)) continue;
            posRange[static_cast<size_t>(n)] = viewLights[i].posRange;
            colour[static_cast<size_t>(n)] = viewLights[i].colour;
            ++n;
        }
        surface.set("uLightCount", n);
        surface.set("uLightPosRange", posRange.data(), n);
        surface.set("uLightColor", colour.data(), n);
    }

    void setMaterial(const Material& m) {
        surface.set("uColor", m.color);
        surface.set("uLit", m.lit ? 1.0f : 0.0f);
        surface.set("uVertexColor", m.vertexColor ? 1.0f : 0.0f);
        surface.set("uFog", m.fog && lighting.fog ? 1.0f : 0.0f);
        surface.set("uSpecular", m.specular);
        glActiveTexture(GL_TEXTURE0);
        auto live = m.renderTexture ? targets.find(m.renderTexture->id()) : targets.end();
        if (live != targets.end()) {
            // GL keeps a framebuffer's rows bottom-up; flip v so uv (0, 0) stays the picture's top left.
            surface.set("uUvScaleOffset", glm::vec4(m.textureScale.x, -m.textureScale.y, m.textureOffset.x, 1.0f - m.textureOffset.y));
            glBindTexture(GL_TEXTURE_2D, live->second.color);
        } else {
            surface.set("uUvScaleOffset", glm::vec4(m.textureScale, m.textureOffset));
            glBindTexture(GL_TEXTURE_2D, gpu->texture(m.renderTexture ? m.renderTexture->texture() : m.texture));
        }
        float strength = 0.0f;
        if (m.reflection && m.reflectionStrength > 0.0f) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_CUBE_MAP, gpu->cubeMap(m.reflection));
            glActiveTexture(GL_TEXTURE0);
            strength = std::clamp(m.reflectionStrength, 0.0f, 1.0f);
        }
        surface.set("uReflectionStrength", strength);
        if (m.transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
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

    void drawMesh(const MeshPtr& mesh, const glm::mat4& model) {
        const auto& b = gpu->mesh(mesh);
        if (!b.indexCount) return;
        surface.set("uModel", model);
        surface.set("uNormalMatrix", glm::mat3(glm::inverseTranspose(glm::mat3(model))));
        glBindVertexArray(b.vao);
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += b.indexCount / 3;
    }

    void drawStream(const Material& m) {
        if (streamIndices.empty()) return;
        setMaterial(m);
        surface.set("uModel", glm::mat4(1.0f));
        surface.set("uNormalMatrix", glm::mat3(1.0f));
        unsigned vao = gpu->stream(streamVertices.data(), streamVertices.size(), streamIndices.data(), streamIndices.size());
        glBindVertexArray(vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(streamIndices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(streamIndices.size() / 3);
    }

    void pushQuad(const glm::vec3 corners[4], const glm::vec4& c) {
        auto base = static_cast<std::uint32_t>(streamVertices.size());
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            streamVertices.push_back({{corners[i].x, corners[i].y, corners[i].z}, {0, 1, 0}, {uv[i][0], uv[i][1]}, {c.x, c.y, c.z, c.w}});
        }
        for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) streamIndices.push_back(base + k);
    }

    bool visible(const View& cam, const Frustum& frustum, const Bounds& b, int layer, const glm::vec3& camPos) {
        if (!cam.layerVisible(layer)) return false;
        glm::vec3 c = b.center();
        float radius = glm::length(b.extents());
        if (glm::length(c - camPos) - radius > cam.cullDistance(layer) || !frustum.intersects(b)) {
            ++stats.culled;
            return false;
        }
        return true;
    }

    // After the opaque pass: at the far plane, it shades only the pixels nothing covered.
    void drawSky(const glm::mat4& viewProj, const glm::vec3& camPos) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        sky.use();
        sky.set("uInverseViewProj", glm::inverse(viewProj));
        sky.set("uCameraPosition", camPos);
        sky.set("uSkyTop", lighting.skyTop);
        sky.set("uSkyHorizon", lighting.skyHorizon);
        sky.set("uGround", lighting.ground);
        sky.set("uSunDirection", lighting.sunDirection);
        sky.set("uSunColor", lighting.sunColor * lighting.sunIntensity);
        sky.set("uSunCos", std::cos(glm::radians(std::max(lighting.sunDiscDeg, 0.01f))));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
    }

    void drawScene(Scene& scene, const View& cam) {
        glm::mat4 viewProj = cam.proj * cam.view;
        glm::vec3 camPos = cam.position;
        Frustum frustum(viewProj);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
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
        setLighting(viewProj, camPos);
        gatherPointLights(scene, frustum, camPos);

        // Opaque things front to back: the software rasteriser then skips hidden pixels early.
        opaque.clear();
        for (const auto& s : batches) {
            if (!visible(cam, frustum, s.bounds, s.batch.layer, camPos)) continue;
            opaque.push_back({glm::length(s.bounds.center() - camPos), s.batch.material.get(), &s.batch.mesh, glm::mat4(1.0f),
                              s.bounds});
        }
        std::vector<Transparent> transparent;
        for (MeshRenderer* r : scene.findObjectsOfType<MeshRenderer>()) {
            if (!r->mesh || !r->material || inBatch(r)) continue;
            Bounds b = r->worldBounds();
            if (!visible(cam, frustum, b, r->object().layer(), camPos)) continue;
            if (r->material->transparent) {
                transparent.push_back({glm::length(b.center() - camPos), r, b});
                continue;
            }
            opaque.push_back({glm::length(b.center() - camPos), r->material.get(), &r->mesh, r->transform().localToWorld(), b});
        }
        std::sort(opaque.begin(), opaque.end(), [](const Opaque& a, const Opaque& b) { return a.distance < b.distance; });
        const Material* bound = nullptr;
        for (const auto& o : opaque) {
            if (bound != o.material) {
                setMaterial(*o.material);
                bound = o.material;
            }
            useLightsFor(o.bounds);
            drawMesh(*o.mesh, o.model);
        }
        if (cam.clear == CameraClear::Sky) {
            drawSky(viewProj, camPos);
            setLighting(viewProj, camPos);
            bound = nullptr;
        }

        // Shadows lie on the ground under everything else that is see-through.
        streamVertices.clear();
        streamIndices.clear();
        for (BlobShadow* s : scene.findObjectsOfType<BlobShadow>()) {
            if (!cam.layerVisible(s->object().layer())) continue;
            float a = s->currentOpacity();
            auto g = s->groundUnder();
            if (a <= 0.0f || !g) continue;
            glm::vec3 p = s->transform().position();
            glm::vec3 f = s->transform().forward();
            f.y = 0.0f;
            f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0, 0, 1);
            glm::vec3 rgt(f.z, 0.0f, -f.x);
            glm::vec3 c(p.x, *g + 0.03f, p.z);
            glm::vec3 hx = rgt * (s->width * 0.5f), hz = f * (s->length * 0.5f);
            const glm::vec3 corners[4] = {c - hx - hz, c + hx - hz, c + hx + hz, c - hx + hz};
            pushQuad(corners, {1, 1, 1, a});
        }
        if (!streamIndices.empty()) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -1.0f);
            shadowMaterial->doubleSided = true;
            drawStream(*shadowMaterial);
            glDisable(GL_POLYGON_OFFSET_FILL);
            bound = nullptr;
        }

        std::sort(transparent.begin(), transparent.end(),
                  [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
        for (const auto& t : transparent) {
            setMaterial(*t.renderer->material);
            useLightsFor(t.bounds);
            drawMesh(t.renderer->mesh, t.renderer->transform().localToWorld());
        }
        drawParticles(scene, cam, camPos);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    void drawParticles(Scene& scene, const View& cam, const glm::vec3& camPos) {
        auto emitters = scene.findObjectsOfType<ParticleEmitter>();
        std::sort(emitters.begin(), emitters.end(), [&](ParticleEmitter* a, ParticleEmitter* b) {
            return glm::length(a->transform().position() - camPos) > glm::length(b->transform().position() - camPos);
        });
        glm::vec3 right = cam.right, up = cam.up;
        Material m;
        m.lit = false;
        m.vertexColor = true;
        m.transparent = true;
        m.doubleSided = true;
        for (ParticleEmitter* e : emitters) {
            if (!cam.layerVisible(e->object().layer()) || e->particles().empty()) continue;
            streamVertices.clear();
            streamIndices.clear();
            for (const Particle& p : e->particles()) {
                glm::vec3 pos = e->worldPosition(p);
                float h = e->sizeOf(p) * 0.5f;
                float a = glm::radians(p.rotationDeg);
                glm::vec3 rx = (right * std::cos(a) + up * std::sin(a)) * h;
                glm::vec3 ry = (up * std::cos(a) - right * std::sin(a)) * h;
                const glm::vec3 corners[4] = {pos - rx - ry, pos + rx - ry, pos + rx + ry, pos - rx + ry};
                pushQuad(corners, e->colorOf(p));
            }
            m.texture = e->texture ? e->texture : particleTexture;
            setMaterial(m);
            if (e->additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            drawStream(m);
        }
    }

    // Whether opaque geometry lies between the eye and the light; the light's own object tree (the
    // car a beacon sits on) does not hide it. Bounds pick the candidates; small meshes are then
    // tested triangle by triangle. A big mesh whose bounds hold the eye or the light (the ground,
    // a merged block of streets) would hide every light near it by its bounds alone, so it counts
    // only when it is too big to test and lies wholly elsewhere.
    static bool occluded(const std::vector<MeshRenderer*>& renderers, const LensFlare& flare, const glm::vec3& eye,
                         const glm::vec3& light) {
        constexpr std::size_t kExactTriangles = 4096;
        glm::vec3 d = light - eye;
        float len = glm::length(d);
        if (len < 1e-4f) return false;
        d /= len;
        const Object* root = &flare.object();
        while (root->parent()) root = root->parent();
        auto inside = [](const Bounds& b, const glm::vec3& p) {
            return glm::all(glm::greaterThanEqual(p, b.min)) && glm::all(glm::lessThanEqual(p, b.max));
        };
        for (MeshRenderer* r : renderers) {
            if (!r->mesh || !r->material || r->material->transparent) continue;
            if (&r->object() == root || r->object().isChildOf(*root)) continue;
            Bounds b = r->worldBounds();
            float t0 = 0.0f, t1 = len;
            bool hit = true;
            for (int i = 0; i < 3 && hit; ++i) {
                if (std::abs(d[i]) < 1e-8f) {
                    hit = eye[i] >= b.min[i] && eye[i] <= b.max[i];
                    continue;
                }
                float a = (b.min[i] - eye[i]) / d[i], c = (b.max[i] - eye[i]) / d[i];
                t0 = std::max(t0, std::min(a, c));
                t1 = std::min(t1, std::max(a, c));
                hit = t0 <= t1;
            }
            if (!hit) continue;
            if (r->mesh->triangleCount() <= kExactTriangles) {
                if (r->raycast(Ray{eye, d}, len)) return true;
            } else if (!inside(b, eye) && !inside(b, light)) {
                return true;
            }
        }
        return false;
    }

    void addFlares(Scene& scene, Camera* cam, int w, int h, DrawList2D& out) {
        if (!cam) return;
        std::vector<MeshRenderer*> renderers;
        bool haveRenderers = false;
        for (LensFlare* f : scene.findObjectsOfType<LensFlare>()) {
            glm::vec3 source = f->followSun ? cam->transform().position() - lighting.sunDirection * (cam->farClip * 0.9f)
                                            : f->transform().position();
            glm::vec3 sp = cam->worldToScreenPoint(source, {static_cast<float>(w), static_cast<float>(h)});
            if (sp.z <= 0.0f) continue;
            glm::vec2 light(sp.x, static_cast<float>(h) - sp.y);  // to top-left pixels
            glm::vec2 centre(w * 0.5f, h * 0.5f);
            glm::vec2 off = (light - centre) / centre;
            float fade = 1.0f - std::clamp(std::max(std::abs(off.x), std::abs(off.y)) - 0.6f, 0.0f, 0.6f) / 0.6f;
            if (fade <= 0.0f) continue;
            float bright = std::max(f->brightness, 0.0f);
            if (bright <= 0.0f) continue;
            if (f->occlusion) {
                if (!haveRenderers) renderers = scene.findObjectsOfType<MeshRenderer>();
                haveRenderers = true;
                if (occluded(renderers, *f, cam->transform().position(), source)) continue;
            }
            stats.flareSprites += static_cast<int>(f->elements.size());
            for (const auto& el : f->elements) {
                glm::vec2 pos = light + (centre - light) * el.position;
                float half = el.size * static_cast<float>(h) * 0.5f * std::sqrt(std::max(bright, 1.0f));
                glm::vec4 c = el.color * f->color;
                c.w *= fade * std::min(bright, 1.0f);
                out.addQuad(pos - half, pos + half, c, flareTexture, true);
            }
        }
    }

    void draw2D(const DrawList2D& list, int w, int h) {
        if (list.empty()) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        flat.use();
        flat.set("uScreen", glm::vec2(static_cast<float>(w), static_cast<float>(h)));
        flat.set("uTexture", 0);
        glBindVertexArray(vao2D);
        glBindBuffer(GL_ARRAY_BUFFER, vbo2D);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo2D);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const auto& cmd : list.commands) {
            if (!cmd.indexCount) continue;
            int x0 = static_cast<int>(std::max(cmd.clip.x, 0.0f)), y0 = static_cast<int>(std::max(cmd.clip.y, 0.0f));
            int x1 = static_cast<int>(std::min(cmd.clip.z, static_cast<float>(w)));
            int y1 = static_cast<int>(std::min(cmd.clip.w, static_cast<float>(h)));
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(x0, h - y1, x1 - x0, y1 - y0);
            if (cmd.additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, gpu->texture(cmd.texture));
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.indexOffset) * 4),
                                     static_cast<GLint>(cmd.vertexOffset));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(cmd.indexCount / 3);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }
};

Renderer::Renderer(const RendererDef& def) : m_impl(std::make_unique<Impl>()) {
    m_impl->def = def;
    if (def.offscreen) {
        m_impl->context = std::make_unique<GlContext>();
        if (!m_impl->context->ok()) {
            m_impl->fail(m_impl->context->error());
            return;
        }
    }
    m_impl->start();
}

Renderer::~Renderer() {
    if (m_impl->context) m_impl->context->makeCurrent();
    // GL objects go before the context that owns them.
    auto context = std::move(m_impl->context);
    m_impl.reset();
}

bool Renderer::ok() const { return m_impl->ok; }
const std::string& Renderer::error() const { return m_impl->error; }

std::string Renderer::glRendererName() const {
    if (!m_impl->ok) return {};
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return s ? s : "";
}

void Renderer::submitOverlay(DrawList2D list) {
    if (!list.empty()) m_impl->overlays.push_back(std::move(list));
}

void Renderer::drawCamera(Engine& engine, Scene& scene, Camera& cam) {
    Impl& im = *m_impl;
    if (!im.ok) return;
    if (im.batchScene != &scene) im.rebuildBatches(scene);
    if (auto* l = scene.findObjectOfType<SceneLighting>())
        im.lighting = l->resolved();
    else
        im.lighting = LightingDef{};
    if (cam.targetTexture) {
        RenderTexture& rt = *cam.targetTexture;
        Target& t = im.targets[rt.id()];
        ensureTarget(t, rt.width(), rt.height(), true);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        int vx = static_cast<int>(cam.viewport.x * rt.width()), vy = static_cast<int>(cam.viewport.y * rt.height());
        int vw = std::max(1, static_cast<int>(cam.viewport.z * rt.width()));
        int vh = std::max(1, static_cast<int>(cam.viewport.w * rt.height()));
        glViewport(vx, vy, vw, vh);
        im.drawScene(scene, viewOf(cam, static_cast<float>(vw) / static_cast<float>(vh)));
        rt.markDrawn();
        if (rt.readBack) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
            TexturePtr pixels = readPixels(rt.width(), rt.height());
            rt.texture()->setPixels(rt.width(), rt.height(), pixels->pixels());
        }
    } else {
        int w = std::max(1, engine.screen().width), h = std::max(1, engine.screen().height);
        ensureTarget(im.frame, w, h, false);
        glBindFramebuffer(GL_FRAMEBUFFER, im.frame.fbo);
        int vx = static_cast<int>(cam.viewport.x * w), vy = static_cast<int>(cam.viewport.y * h);
        int vw = std::max(1, static_cast<int>(cam.viewport.z * w)), vh = std::max(1, static_cast<int>(cam.viewport.w * h));
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        im.drawScene(scene, viewOf(cam, static_cast<float>(vw) / static_cast<float>(vh)));
        glDisable(GL_SCISSOR_TEST);
    }
    ++im.stats.cameras;
}

void Renderer::drawToTexture(RenderTexture& rt, const DrawList2D& list, const glm::vec4& clearColor) {
    Impl& im = *m_impl;
    if (!im.ok) return;
    if (im.context) im.context->makeCurrent();
    Target& t = im.targets[rt.id()];
    ensureTarget(t, rt.width(), rt.height(), true);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, rt.width(), rt.height());
    if (clearColor.w > 0.0f) {
        glClearColor(clearColor.x, clearColor.y, clearColor.z, clearColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    im.draw2D(list, rt.width(), rt.height());
    rt.markDrawn();
    if (rt.readBack) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        TexturePtr pixels = readPixels(rt.width(), rt.height(), false);
        rt.texture()->setPixels(rt.width(), rt.height(), pixels->pixels());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::captureCubeMap(Scene& scene, const glm::vec3& position, CubeMap& cube, std::uint32_t cullingMask,
                              float nearClip, float farClip) {
    Impl& im = *m_impl;
    if (!im.ok) return false;
    if (im.context) im.context->makeCurrent();
    if (im.batchScene != &scene) im.rebuildBatches(scene);
    if (auto* l = scene.findObjectOfType<SceneLighting>())
        im.lighting = l->resolved();
    else
        im.lighting = LightingDef{};
    // Each face looks along its axis with the up vector of GL's cube-map layout (see CubeMap).
    const glm::vec3 forward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const glm::vec3 up[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    Target& t = im.targets[0];  // id 0 is never a render texture's
    int size = cube.size();
    ensureTarget(t, size, size, true);
    for (int f = 0; f < 6; ++f) {
        View v;
        quat::Quat rot = quat::lookRotation(forward[f], up[f]);
        v.view = glm::inverse(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rot));
        v.proj = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, std::max(nearClip, 1e-3f), std::max(farClip, nearClip * 2));
        v.position = position;
        v.right = rot * glm::vec3(1, 0, 0);
        v.up = rot * glm::vec3(0, 1, 0);
        v.mask = cullingMask;
        v.farClip = farClip;
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(0, 0, size, size);
        im.drawScene(scene, v);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        TexturePtr pixels = readPixels(size, size);
        cube.face(f).setPixels(size, size, pixels->pixels());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    cube.apply();
    return true;
}

void Renderer::render(Engine& engine, Scene& scene, float) {
    Impl& im = *m_impl;
    if (!im.ok) return;
    if (im.context) im.context->makeCurrent();
    im.stats = {};
    if (im.batchScene != &scene) im.rebuildBatches(scene);
    im.refreshBatches();
    im.stats.staticBatches = static_cast<int>(im.batches.size());

    int w = std::max(1, engine.screen().width), h = std::max(1, engine.screen().height);
    ensureTarget(im.frame, w, h, false);
    glBindFramebuffer(GL_FRAMEBUFFER, im.frame.fbo);
    glViewport(0, 0, w, h);
    glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    auto cameras = scene.findObjectsOfType<Camera>();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        if (static_cast<bool>(a->targetTexture) != static_cast<bool>(b->targetTexture)) return a->targetTexture != nullptr;
        return a->depth < b->depth;
    });
    Camera* mainCamera = nullptr;
    for (Camera* c : cameras) {
        drawCamera(engine, scene, *c);
        if (!c->targetTexture) mainCamera = c;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, im.frame.fbo);
    glViewport(0, 0, w, h);
    DrawList2D flares;
    im.addFlares(scene, mainCamera, w, h, flares);
    im.draw2D(flares, w, h);
    // Start rasterising now, while the GUI pass builds its lists, instead of at the window copy.
    if (im.def.finishRender)
        glFinish();
    else
        glFlush();
    im.drewFrame = true;
}

void Renderer::endGui(Engine& engine) {
    Impl& im = *m_impl;
    if (!im.ok) return;
    if (im.context) im.context->makeCurrent();
    int w = std::max(1, engine.screen().width), h = std::max(1, engine.screen().height);
    if (!im.drewFrame) {
        // No scene yet: still a defined picture.
        ensureTarget(im.frame, w, h, false);
        glBindFramebuffer(GL_FRAMEBUFFER, im.frame.fbo);
        glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, im.frame.fbo);
    glViewport(0, 0, im.frame.width, im.frame.height);
    for (const auto& list : im.overlays) im.draw2D(list, im.frame.width, im.frame.height);
    im.overlays.clear();
    if (!im.context) {
        // Windowed: copy the frame to the window's back buffer; the platform swaps it.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, im.frame.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, im.frame.width, im.frame.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (im.captureWindow) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            im.windowCapture = readPixels(w, h);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Offscreen there is no swap to hand the frame to the driver: without a flush a software
    // driver keeps every frame's commands (and the buffers they use) queued, and memory grows.
    if (im.context) glFlush();
    im.last = im.stats;
    im.drewFrame = false;
    if (++im.frameCounter % 120 == 0) im.gpu->sweep();
}

void Renderer::sceneUnloading(Engine&, Scene& scene) {
    if (m_impl->batchScene == &scene) {
        m_impl->batches.clear();
        m_impl->batchedIndex.clear();
        m_impl->batchScene = nullptr;
    }
}

TexturePtr Renderer::readFrame() {
    Impl& im = *m_impl;
    if (!im.ok) return nullptr;
    if (!im.context && im.windowCapture) return im.windowCapture;
    if (!im.frame.fbo) return nullptr;
    if (im.context) im.context->makeCurrent();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, im.frame.fbo);
    TexturePtr t = readPixels(im.frame.width, im.frame.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return t;
}

bool Renderer::saveScreenshot(const std::string& path) {
    TexturePtr t = readFrame();
    if (!t) {
        logf(LogLevel::Warning, "render: no frame to save to '{}'", path);
        return false;
    }
    return ImageCodec::savePng(*t, path);
}

void Renderer::setCaptureWindow(bool on) { m_impl->captureWindow = on; }
const RenderStats& Renderer::stats() const { return m_impl->last; }
glm::ivec2 Renderer::frameSize() const { return {m_impl->frame.width, m_impl->frame.height}; }

}  // namespace engine::render
