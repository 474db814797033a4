#include "content/assets/PackagedAssets.h"

#include "content/assets/Effects.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/CubeMap.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/car/ReflectionCube.h"

#include <fmt/format.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>

namespace content {
namespace {

using engine::render::Mesh;

struct WheelStyle {
    const char* name;
    glm::vec4 tyre;
    glm::vec4 rim;
    glm::vec4 hub;
    int spokes;
    float rimRatio;  // rim radius / tyre radius
};

// Stock steel, chrome multi-spoke, black sport, gold, white, red-lipped.
constexpr WheelStyle kWheels[kWheelSetCount] = {
    {"steel", {0.08f, 0.08f, 0.09f, 1}, {0.55f, 0.57f, 0.6f, 1}, {0.35f, 0.36f, 0.38f, 1}, 5, 0.62f},
    {"chrome", {0.07f, 0.07f, 0.07f, 1}, {0.88f, 0.9f, 0.93f, 1}, {0.6f, 0.62f, 0.66f, 1}, 10, 0.7f},
    {"sport", {0.06f, 0.06f, 0.06f, 1}, {0.12f, 0.12f, 0.13f, 1}, {0.75f, 0.1f, 0.08f, 1}, 6, 0.74f},
    {"gold", {0.07f, 0.07f, 0.07f, 1}, {0.85f, 0.68f, 0.22f, 1}, {0.55f, 0.42f, 0.12f, 1}, 7, 0.7f},
    {"white", {0.08f, 0.08f, 0.08f, 1}, {0.93f, 0.93f, 0.92f, 1}, {0.3f, 0.3f, 0.32f, 1}, 8, 0.68f},
    {"redlip", {0.07f, 0.07f, 0.07f, 1}, {0.2f, 0.2f, 0.22f, 1}, {0.82f, 0.12f, 0.1f, 1}, 12, 0.76f},
};

constexpr float kTyreRadius = 0.34f;  // m, the police cars' wheels
constexpr float kTyreWidth = 0.24f;   // m, along the axle (x)
constexpr int kSegments = 20;

// One vertex of an untextured, vertex-coloured mesh; its index.
std::uint32_t addColouredVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec4& c) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(c);
    m.uvs.push_back({0.0f, 0.0f});
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// A wheel along the x axle, its dressed face towards -x (the left side: right-hand wheels get a
// mirrored copy). One mesh with vertex colours: tread, sidewalls, rim ring, spokes, hub.
std::shared_ptr<Mesh> wheelMesh(const WheelStyle& s) {
    auto m = Mesh::create();
    auto vert = [&](const glm::vec3& p, const glm::vec3& n, const glm::vec4& c) { return addColouredVertex(*m, p, n, c); };
    auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
    };
    auto ring = [&](float x, float r, float a) { return glm::vec3(x, r * std::sin(a), r * std::cos(a)); };
    const float hx = kTyreWidth * 0.5f;
    const float rimR = kTyreRadius * s.rimRatio;
    for (int i = 0; i < kSegments; ++i) {
        float a0 = engine::mathf::kPi * 2.0f * i / kSegments;
        float a1 = engine::mathf::kPi * 2.0f * (i + 1) / kSegments;
        glm::vec3 n0(0.0f, std::sin(a0), std::cos(a0)), n1(0.0f, std::sin(a1), std::cos(a1));
        // Tread.
        quad(vert(ring(-hx, kTyreRadius, a0), n0, s.tyre), vert(ring(hx, kTyreRadius, a0), n0, s.tyre),
             vert(ring(hx, kTyreRadius, a1), n1, s.tyre), vert(ring(-hx, kTyreRadius, a1), n1, s.tyre));
        // Sidewalls down to the rim, both sides.
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n(side, 0.0f, 0.0f);
            quad(vert(ring(side * hx, kTyreRadius, a0), n, s.tyre), vert(ring(side * hx, rimR, a0), n, s.tyre),
                 vert(ring(side * hx, rimR, a1), n, s.tyre), vert(ring(side * hx, kTyreRadius, a1), n, s.tyre));
        }
        // The rim face, dished a little on the dressed side; plain on the inner side.
        float dish = -hx * 0.6f;
        glm::vec3 out(-1.0f, 0.0f, 0.0f);
        bool spoke = (i * s.spokes / kSegments) != ((i + 1) * s.spokes / kSegments) || s.spokes >= kSegments;
        glm::vec4 faceColor = spoke ? s.rim : s.rim * 0.55f;
        faceColor.w = 1.0f;
        quad(vert(ring(-hx, rimR, a0), out, s.rim), vert(ring(dish, rimR * 0.92f, a0), out, s.rim),
             vert(ring(dish, rimR * 0.92f, a1), out, s.rim), vert(ring(-hx, rimR, a1), out, s.rim));
        std::uint32_t c = vert({dish, 0.0f, 0.0f}, out, s.hub);
        std::uint32_t p0 = vert(ring(dish, rimR * 0.92f, a0), out, faceColor);
        std::uint32_t p1 = vert(ring(dish, rimR * 0.92f, a1), out, faceColor);
        m->indices.insert(m->indices.end(), {c, p0, p1});
        std::uint32_t q = vert({hx, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, s.hub * 0.6f);
        std::uint32_t q0 = vert(ring(hx, rimR, a0), {1.0f, 0.0f, 0.0f}, s.hub * 0.6f);
        std::uint32_t q1 = vert(ring(hx, rimR, a1), {1.0f, 0.0f, 0.0f}, s.hub * 0.6f);
        m->indices.insert(m->indices.end(), {q, q1, q0});
    }
    m->markChanged();
    return m;
}

// The wheel from afar, 20 triangles: a six-sided tread behind an eight-sided face shaded from the
// rim's colours at the middle out to the tyre, in sectors alternately darker and lighter like
// spokes, so a far car's wheels are seen to roll and show the chosen set.
std::shared_ptr<Mesh> farWheelMesh(const WheelStyle& s) {
    auto m = Mesh::create();
    auto vert = [&](const glm::vec3& p, const glm::vec3& n, const glm::vec4& c) { return addColouredVertex(*m, p, n, c); };
    const float hx = kTyreWidth * 0.5f;
    auto around = [](int i, int sides) {
        const float a = engine::mathf::kPi * 2.0f * (static_cast<float>(i) - 0.5f) / static_cast<float>(sides);
        return glm::vec3(0.0f, std::sin(a), std::cos(a));
    };
    // Behind the face, its corners just past the tyre's circle: the flats seen from ahead keep
    // most of the round tread's height, and no corner pokes out far as the wheel turns.
    constexpr int kTread = 6;
    const float treadR = kTyreRadius * 1.1f;
    for (int i = 0; i < kTread; ++i) {
        const glm::vec3 d0 = around(i, kTread), d1 = around(i + 1, kTread);
        const glm::vec3 n = glm::normalize(d0 + d1);
        const std::uint32_t a = vert(glm::vec3(-hx, 0.0f, 0.0f) + d0 * treadR, n, s.tyre);
        const std::uint32_t b = vert(glm::vec3(hx, 0.0f, 0.0f) + d0 * treadR, n, s.tyre);
        const std::uint32_t c = vert(glm::vec3(hx, 0.0f, 0.0f) + d1 * treadR, n, s.tyre);
        const std::uint32_t d = vert(glm::vec3(-hx, 0.0f, 0.0f) + d1 * treadR, n, s.tyre);
        m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
    }
    constexpr int kFace = 8;
    const float faceR = kTyreRadius * 1.05f;
    const glm::vec3 out(-1.0f, 0.0f, 0.0f);
    // Shaded from the middle out to the tyre's dark, the face's mean is a third of the middle's
    // colour: the middle is set so that mean is the near wheel's, whose rim (spokes, gaps and hub
    // blended from afar) covers the square of its share of the radius.
    const glm::vec3 rimMean = glm::mix(glm::vec3(s.rim), glm::vec3(s.hub), 0.25f);
    const glm::vec4 middle(glm::min(rimMean * 3.0f * s.rimRatio * s.rimRatio, glm::vec3(1.0f)), 1.0f);
    const glm::vec4 spoke(glm::mix(glm::vec3(s.tyre), glm::vec3(s.rim), 0.35f), 1.0f);
    for (int i = 0; i < kFace; ++i) {
        const glm::vec4& edge = i % 2 == 0 ? s.tyre : spoke;
        const std::uint32_t c = vert({-hx, 0.0f, 0.0f}, out, middle);
        const std::uint32_t p0 = vert(glm::vec3(-hx, 0.0f, 0.0f) + around(i, kFace) * faceR, out, edge);
        const std::uint32_t p1 = vert(glm::vec3(-hx, 0.0f, 0.0f) + around(i + 1, kFace) * faceR, out, edge);
        m->indices.insert(m->indices.end(), {c, p0, p1});
    }
    m->markChanged();
    return m;
}

glm::vec4 mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * engine::mathf::clamp01(t); }

// Reflection styles as functions of the reflected direction: sky above, horizon band, ground below.
glm::vec4 reflectionColour(int style, const glm::vec3& d) {
    float up = d.y;
    switch (style) {
        case 0: {  // clear day: blue sky, bright horizon, grey street
            glm::vec4 sky = mix({0.75f, 0.85f, 0.98f, 1}, {0.25f, 0.45f, 0.85f, 1}, up * 1.4f);
            glm::vec4 ground = mix({0.55f, 0.55f, 0.55f, 1}, {0.2f, 0.21f, 0.22f, 1}, -up * 2.0f);
            glm::vec4 c = up >= 0.0f ? sky : ground;
            float sun = std::pow(std::max(0.0f, glm::dot(d, glm::normalize(glm::vec3(0.4f, 0.6f, 0.5f)))), 64.0f);
            return c + glm::vec4(sun, sun, sun * 0.9f, 0.0f);
        }
        case 1: {  // sunset: warm horizon, purple sky
            glm::vec4 sky = mix({1.0f, 0.6f, 0.3f, 1}, {0.35f, 0.2f, 0.45f, 1}, up * 1.6f);
            glm::vec4 ground = mix({0.45f, 0.3f, 0.25f, 1}, {0.12f, 0.08f, 0.08f, 1}, -up * 2.0f);
            return up >= 0.0f ? sky : ground;
        }
        case 2: {  // city: overcast sky, building walls in bands around the horizon
            float band = 0.5f + 0.5f * std::sin(std::atan2(d.x, d.z) * 9.0f);
            glm::vec4 walls = mix({0.35f, 0.36f, 0.4f, 1}, {0.6f, 0.6f, 0.62f, 1}, band);
            glm::vec4 sky = mix({0.8f, 0.82f, 0.85f, 1}, {0.6f, 0.63f, 0.7f, 1}, up);
            if (up > 0.35f) return sky;
            if (up > -0.05f) return walls;
            return {0.18f, 0.18f, 0.2f, 1};
        }
        default: {  // night: dark sky with street lights along the horizon
            float lights = std::pow(0.5f + 0.5f * std::sin(std::atan2(d.x, d.z) * 23.0f), 40.0f);
            // Moonlit zenith over a dark street, so the body still shows its shape.
            glm::vec4 sky = mix({0.06f, 0.08f, 0.18f, 1}, {0.16f, 0.2f, 0.42f, 1}, up * 1.5f);
            glm::vec4 c = up >= 0.0f ? sky : glm::vec4(0.02f, 0.02f, 0.025f, 1);
            if (std::fabs(up) < 0.08f) c += glm::vec4(1.0f, 0.75f, 0.35f, 0.0f) * lights;
            return c;
        }
    }
}

}  // namespace

engine::render::CubeMapPtr reflectionCube(int style) {
    static engine::render::CubeMapPtr cubes[kReflectionStyleCount];
    const int n = style < 0 || style >= kReflectionStyleCount ? 0 : style;
    if (!cubes[n]) {
        cubes[n] = engine::render::CubeMap::fromFunction(32, [n](const glm::vec3& d) { return reflectionColour(n, d); });
    }
    return cubes[n];
}

engine::render::CubeMapPtr glassReflectionCube() {
    // The clear day seen in tinted glass: the sky and the street, a good deal darker.
    static const engine::render::CubeMapPtr cube =
        engine::render::CubeMap::fromFunction(32, [](const glm::vec3& d) {
            const glm::vec4 c = reflectionColour(0, d);
            return glm::vec4(glm::vec3(c) * 0.3f, 1.0f);
        });
    return cube;
}

void registerPackagedAssets(engine::Engine& engine) {
    registerEffects(engine);
    for (int n = 0; n < kWheelSetCount; ++n) {
        engine.assets().add(fmt::format("tire/Tire{}", n), [n](engine::Scene& scene) -> engine::Object& {
            static std::shared_ptr<Mesh> meshes[kWheelSetCount];
            if (!meshes[n]) meshes[n] = wheelMesh(kWheels[n]);
            auto material = engine::render::Material::create();
            material->name = std::string("wheel-") + kWheels[n].name;
            material->vertexColor = true;
            material->doubleSided = true;  // the right-hand copies are mirrored
            material->specular = n == 1 ? 0.6f : 0.2f;
            static std::shared_ptr<Mesh> farMeshes[kWheelSetCount];
            if (!farMeshes[n]) farMeshes[n] = farWheelMesh(kWheels[n]);
            engine::Object& root = scene.createObject(fmt::format("Tire{}", n));
            root.addComponent<engine::render::MeshRenderer>(meshes[n], material).drawTo = kWheelFarForm;
            engine::Object& far = scene.createObject(kFarWheelName, &root);
            far.addComponent<engine::render::MeshRenderer>(farMeshes[n], material).drawFrom = kWheelFarForm;
            return root;
        });
    }
    for (int n = 0; n < kReflectionStyleCount; ++n) {
        engine.assets().add(fmt::format("renderer/cuberenderer{}", n), [n](engine::Scene& scene) -> engine::Object& {
            engine::Object& root = scene.createObject(fmt::format("cuberenderer{}", n));
            auto& style = root.addComponent<ReflectionCube>();
            style.cube = reflectionCube(n);
            style.strength = n == 3 ? 0.25f : 0.35f;
            return root;
        });
    }
    engine.assets().add("ClicButton", [](engine::Scene& scene) -> engine::Object& {
        engine::Object& root = scene.createObject("ClicButton");
        auto& source = root.addComponent<engine::audio::AudioSource>();
        if (auto* mixer = scene.engine().module<engine::audio::AudioMixer>()) source.clip = mixer->clip("click");
        source.volume = 0.8f;
        return root;
    });
}

}  // namespace content
