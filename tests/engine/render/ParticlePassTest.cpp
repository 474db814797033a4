// How the particle pass lays a view's puffs out: every blended puff of every emitter in one batch,
// back to front; glowing ones in one batch after it; a picture of its own in a batch of its own;
// a puff's size on screen capped; a puff the camera is inside faded out or dropped.
#include "engine/render/ParticlePass.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/render/SceneLighting.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <vector>

using namespace engine::render;

namespace {

struct PassFixture {
    engine::Engine eng;
    engine::Scene scene{eng, "Particles"};
    RenderView view;
    PassFixture() {
        // At the origin looking down +z, 60 degrees high.
        view.proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 1000.0f);
    }
    // Still puffs of one size (m) at the given distances straight ahead (x spreads them sideways).
    ParticleEmitter& puffs(const std::vector<glm::vec3>& at, float size, bool additive = false, TexturePtr tex = nullptr) {
        auto& e = scene.createObject("Puffs").addComponent<ParticleEmitter>();
        e.emit = false;
        e.startSpeed = 0.0f;
        e.startSize = size;
        e.sizeRandom = 0.0f;
        e.additive = additive;
        e.texture = std::move(tex);
        for (const glm::vec3& p : at) {
            e.transform().setPosition(p);
            e.burst(1);
        }
        return e;
    }
    // How a puff is laid: the soft round puff on an octagon whose sides touch its circle, a picture
    // of an emitter's own on a square.
    struct Shape {
        std::uint32_t corners, indices;
        float reach;  // a corner's distance from the centre over the puff's half size
    };
    static constexpr Shape kSoft{8, 18, 1.0823922f};
    static constexpr Shape kPictured{4, 6, 1.4142135f};
    // Centre, half size and alpha of puff q.
    struct Quad {
        glm::vec3 centre;
        float half;
        float alpha;
    };
    Quad quad(const ParticlePass& pass, std::uint32_t firstIndex, std::uint32_t q, const Shape& shape = kSoft) const {
        const std::uint32_t v0 = pass.indices()[firstIndex + q * shape.indices];  // every puff starts at its corner 0
        glm::vec3 c(0.0f);
        for (std::uint32_t i = 0; i < shape.corners; ++i) {
            const auto& p = pass.vertices()[v0 + i].position;
            c += glm::vec3(p[0], p[1], p[2]) / static_cast<float>(shape.corners);
        }
        const auto& p0 = pass.vertices()[v0].position;
        const float half = glm::length(glm::vec3(p0[0], p0[1], p0[2]) - c) / shape.reach;
        return {c, half, pass.vertices()[v0].color[3]};
    }
};

TEST(ParticlePass, AllSmokeIsOneBatchBackToFrontThenTheGlow) {
    PassFixture f;
    // Two cars' smoke whose puffs interleave in depth, and a flame between them.
    ParticleEmitter& near = f.puffs({{-1, 0, 12}, {-1, 0, 30}, {-1, 0, 50}}, 1.0f);
    ParticleEmitter& far = f.puffs({{1, 0, 20}, {1, 0, 40}, {1, 0, 60}, {1, 0, 25}}, 1.0f);
    ParticleEmitter& flame = f.puffs({{0, 0, 15}, {0, 0, 16}}, 0.5f, true);
    ParticlePass pass;
    pass.build({&near, &flame, &far}, f.view);
    ASSERT_EQ(pass.batches().size(), 2u);
    const auto& smoke = pass.batches()[0];
    EXPECT_FALSE(smoke.additive);
    EXPECT_EQ(smoke.texture, nullptr);
    ASSERT_EQ(smoke.indexCount, 7u * PassFixture::kSoft.indices) << "every blended puff of both emitters in the one draw";
    float last = 1e9f;
    for (std::uint32_t q = 0; q < 7; ++q) {
        const float z = f.quad(pass, smoke.firstIndex, q).centre.z;
        EXPECT_LT(z, last) << "puff " << q << " is drawn back to front";
        last = z;
    }
    EXPECT_TRUE(pass.batches()[1].additive);
    EXPECT_EQ(pass.batches()[1].indexCount, 2u * PassFixture::kSoft.indices);

    // An emitter with a picture of its own keeps it, in a batch of its own.
    auto tex = Texture::radial(8, 1.0f, {1, 1, 1});
    ParticleEmitter& spray = f.puffs({{0, 0, 35}}, 1.0f, false, tex);
    pass.build({&near, &far, &spray, &flame}, f.view);
    ASSERT_EQ(pass.batches().size(), 3u);
    EXPECT_EQ(pass.batches()[0].indexCount, 7u * PassFixture::kSoft.indices);
    EXPECT_EQ(pass.batches()[1].texture, tex);
    EXPECT_EQ(pass.batches()[1].indexCount, PassFixture::kPictured.indices) << "a picture keeps its square, corners and all";
    EXPECT_NEAR(f.quad(pass, pass.batches()[1].firstIndex, 0, PassFixture::kPictured).half, 0.5f, 1e-4f);
    EXPECT_TRUE(pass.batches()[2].additive);

    // The soft puff's octagon holds its whole circle: every side's middle lies on or outside it,
    // and the puff's falloff (from uv) reaches the circle exactly at the puff's size.
    const auto& v = pass.vertices();
    const std::uint32_t first = pass.indices()[pass.batches()[0].firstIndex];
    const glm::vec3 centre = f.quad(pass, pass.batches()[0].firstIndex, 0).centre;
    for (std::uint32_t i = 0; i < PassFixture::kSoft.corners; ++i) {
        const auto& a = v[first + i];
        const auto& b = v[first + (i + 1) % PassFixture::kSoft.corners];
        const glm::vec3 mid = (glm::vec3(a.position[0], a.position[1], a.position[2]) + glm::vec3(b.position[0], b.position[1], b.position[2])) * 0.5f;
        EXPECT_GE(glm::length(mid - centre), 0.5f - 1e-4f) << "side " << i;
        const glm::vec2 uvFromCentre = (glm::vec2(a.uv[0], a.uv[1]) - glm::vec2(0.5f)) * 2.0f;
        const float radii = glm::length(glm::vec3(a.position[0], a.position[1], a.position[2]) - centre) / 0.5f;
        EXPECT_NEAR(glm::length(uvFromCentre), radii, 1e-4f) << "corner " << i;
    }
}

TEST(ParticlePass, APuffsScreenSizeIsCappedAndOneTheCameraIsInFades) {
    struct Case {
        const char* name;
        float depth;  // m ahead of the camera
        float size;   // m across
        float half;   // expected half size of the quad (m); negative: not drawn
        float alphaAtMost, alphaAtLeast;
    };
    ParticlePass defaults;
    const float focal = 1.0f / std::tan(glm::radians(30.0f));
    const float share = defaults.maxScreenShare;
    const Case cases[] = {
        {"far and small: as it is", 40.0f, 2.0f, 1.0f, 1.0f, 1.0f},
        {"far and huge: capped", 30.0f, 20.0f, share * 30.0f / focal, 1.0f, 1.0f},
        {"near: capped and fading", 2.0f, 2.0f, share * 2.0f / focal, 0.9f, 0.05f},
        {"camera inside: dropped", 0.4f, 2.0f, -1.0f, 0.0f, 0.0f},
        {"behind the camera: dropped", -3.0f, 2.0f, -1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        PassFixture f;
        ParticleEmitter& e = f.puffs({{0, 0, c.depth}}, c.size);
        ParticlePass pass;
        pass.build({&e}, f.view);
        if (c.half < 0.0f) {
            EXPECT_TRUE(pass.indices().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(pass.indices().size(), PassFixture::kSoft.indices) << c.name;
        const auto q = f.quad(pass, 0, 0);
        EXPECT_NEAR(q.half, c.half, 1e-3f) << c.name;
        EXPECT_LE(q.alpha, c.alphaAtMost + 1e-6f) << c.name;
        EXPECT_GE(q.alpha, c.alphaAtLeast) << c.name;
        EXPECT_LE(q.half * focal / c.depth, share + 1e-4f) << c.name << ": no more of the view's height than the cap";
    }
}

// A wreck's smoke is given as the smoke's own colour and shaded by the scene's light at draw;
// tyre smoke, lit at birth, and glows are drawn as they are.
TEST(ParticlePass, OnlyLitEmittersTakeTheScenesLight) {
    PassFixture f;
    ParticleEmitter& wreck = f.puffs({{0, 0, 20}}, 1.0f);
    wreck.lit = true;
    wreck.startColor = {0.2f, 0.4f, 0.8f, 0.9f};
    wreck.clear();
    wreck.burst(1);  // born in the smoke's own colour
    ParticleEmitter& tyre = f.puffs({{0, 0, 30}}, 1.0f);
    LightingDef dusk;
    dusk.ambient = {0.2f, 0.2f, 0.3f};
    dusk.sunColor = {1.0f, 0.5f, 0.2f};
    dusk.sunIntensity = 0.8f;
    const glm::vec3 light = ParticlePass::light(dusk);
    EXPECT_NEAR(light.x, 0.2f + 0.44f, 1e-5f);
    EXPECT_NEAR(light.z, 0.3f + 0.088f, 1e-5f);
    LightingDef noon;
    noon.ambient = {0.6f, 0.6f, 0.6f};
    noon.sunIntensity = 2.0f;
    EXPECT_EQ(ParticlePass::light(noon), glm::vec3(1.0f)) << "never brighter than the colour itself";

    ParticlePass pass;
    pass.build({&wreck, &tyre}, f.view, light);
    ASSERT_EQ(pass.vertices().size(), 2u * PassFixture::kSoft.corners);
    // Back to front: the tyre's puff (30 m) first, the wreck's (20 m) after.
    const auto& t = pass.vertices()[0].color;
    const auto& w = pass.vertices()[PassFixture::kSoft.corners].color;
    EXPECT_FLOAT_EQ(t[0], tyre.startColor.x);
    EXPECT_FLOAT_EQ(t[2], tyre.startColor.z);
    EXPECT_NEAR(w[0], 0.2f * light.x, 1e-5f);
    EXPECT_NEAR(w[1], 0.4f * light.y, 1e-5f);
    EXPECT_NEAR(w[2], 0.8f * light.z, 1e-5f);
    EXPECT_NEAR(w[3], 0.9f, 1e-5f) << "light shades the colour, not the cover";
}

}  // namespace
