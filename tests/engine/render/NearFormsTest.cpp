#include "engine/render/NearForms.h"

#include "engine/app/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

using namespace engine::render;

namespace {

constexpr int kLayer = 17;

// Pieces along x at these distances from the origin, a screen camera there and one that does
// not see the layer far off.
struct NearFixture {
    engine::Engine eng;
    NearForms* near = nullptr;
    Camera* camera = nullptr;
    MaterialPtr nearLook = Material::create(), farLook = Material::create();

    explicit NearFixture(std::vector<float> at) {
        eng.scenes().add("N", [this, at](engine::Scene& s) {
            camera = &s.createObject("Camera").addComponent<Camera>();
            auto& blind = s.createObject("Blind").addComponent<Camera>();
            blind.cullingMask = ~(1u << kLayer);
            blind.transform().setPosition({0.0f, 0.0f, 500.0f});
            engine::Object& o = s.createObject("Trees");
            o.setLayer(kLayer);
            near = &o.addComponent<NearForms>();
            near->material = nearLook;
            near->farMaterial = farLook;
            for (float x : at) {
                Mesh form;
                form.append(*Mesh::cube(), glm::translate(glm::mat4(1.0f), {x, 0.5f, 0.0f}));
                near->addPiece({x, 0.0f, 0.0f}, form);
            }
            near->addPiece({0.0f, 0.0f, 500.0f}, *Mesh::cube());  // by the blind camera only
        });
        eng.scenes().load("N");
    }
    const Mesh& merged() { return *near->object().getComponent<MeshRenderer>()->mesh; }
};

}  // namespace

// The pieces within the band and its margin of a camera that sees the layer are merged, each
// vertex carrying its piece's centre; both materials get the crossing.
TEST(NearForms, MergesThePiecesWithinReachOfTheCamerasThatSeeThem) {
    NearFixture f({5.0f, 30.0f, 44.0f, 46.0f, 120.0f});
    f.near->fadeStart = 20.0f;
    f.near->fadeLength = 15.0f;
    f.near->margin = 10.0f;
    f.eng.frame(1.0 / 60.0);
    EXPECT_EQ(f.near->shown(), (std::vector<std::uint32_t>{0, 1, 2}));
    const Mesh& m = f.merged();
    const std::size_t cube = Mesh::cube()->positions.size();
    ASSERT_EQ(m.positions.size(), 3 * cube);
    ASSERT_EQ(m.indices.size(), 3 * Mesh::cube()->indices.size());
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (std::size_t k = 0; k < 3; ++k) {
        const float x = k == 0 ? 5.0f : k == 1 ? 30.0f
                                               : 44.0f;
        EXPECT_EQ(m.uvs[k * cube], glm::vec2(x, 0.0f)) << k;
        EXPECT_NEAR(m.positions[k * cube].x, x, 0.5f) << k;
    }
    EXPECT_EQ(f.nearLook->distanceFade, DistanceFade::Out);
    EXPECT_EQ(f.farLook->distanceFade, DistanceFade::In);
    for (const auto& look : {f.nearLook, f.farLook}) {
        EXPECT_FLOAT_EQ(look->fadeStart, 20.0f);
        EXPECT_FLOAT_EQ(look->fadeLength, 15.0f);
    }

    // The camera moves on: the set follows, and a narrower band (a lower level) takes fewer.
    f.camera->transform().setPosition({110.0f, 0.0f, 0.0f});
    f.eng.frame(1.0 / 60.0);
    EXPECT_EQ(f.near->shown(), (std::vector<std::uint32_t>{4}));
    f.camera->transform().setPosition({0.0f, 0.0f, 0.0f});
    f.near->fadeStart = 15.0f;
    f.near->fadeLength = 10.0f;
    f.eng.frame(1.0 / 60.0);
    EXPECT_EQ(f.near->shown(), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_FLOAT_EQ(f.farLook->fadeStart, 15.0f);
}
