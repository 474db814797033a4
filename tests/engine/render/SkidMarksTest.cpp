// The ring of tyre marks: ribbons join edge to edge on the ground, a jump starts a new ribbon,
// marks fade out over their life, and ten minutes of sliding never grow the pool.
#include "engine/render/SkidMarks.h"

#include "engine/app/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

using engine::render::SkidMarks;

namespace {

struct MarksFixture {
    engine::Engine eng;
    SkidMarks* marks = nullptr;
    explicit MarksFixture(int pool = 200) {
        eng.scenes().add("t", [this, pool](engine::Scene& s) {
            auto& m = s.createObject("SkidMarks").addComponent<SkidMarks>();
            m.maxSegments = pool;
            marks = &m;
        });
        eng.scenes().load("t");
    }
    // Corner k of segment i, wherever its piece keeps it.
    glm::vec3 corner(int i, int k) const {
        const auto& piece = *marks->pieces()[static_cast<size_t>(i / marks->pieceSegments)];
        return piece.positions[static_cast<size_t>(i % marks->pieceSegments) * 4 + static_cast<size_t>(k)];
    }
};

}  // namespace

TEST(SkidMarks, RibbonsJoinOnTheGroundAndAJumpStartsANewOne) {
    MarksFixture f;
    SkidMarks& m = *f.marks;
    SkidMarks::Trail t;
    const glm::vec3 up(0, 1, 0);
    for (int i = 0; i <= 20; ++i) m.extend(t, {0.1f * i, 0.0f, 0.0f}, up, 1.0f);  // 2 m in 0.1 m steps
    EXPECT_EQ(m.segmentCount(), 6) << "one quad per 0.3 m";
    for (int s = 1; s < m.segmentCount(); ++s) {
        EXPECT_EQ(f.corner(s, 0), f.corner(s - 1, 2)) << "gap before quad " << s;
        EXPECT_EQ(f.corner(s, 1), f.corner(s - 1, 3));
    }
    for (int s = 0; s < m.segmentCount(); ++s) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(f.corner(s, k).y, m.lift);
            EXPECT_NEAR(std::abs(f.corner(s, k).z), m.width / 2.0f, 1e-4f);
        }
    }
    // A respawn 50 m away: a new ribbon, no quad across the gap.
    m.extend(t, {50.0f, 0.0f, 0.0f}, up, 1.0f);
    m.extend(t, {50.4f, 0.0f, 0.0f}, up, 1.0f);
    EXPECT_EQ(m.segmentCount(), 7);
    EXPECT_GT(f.corner(6, 0).x, 49.0f);
    // An ended trail starts afresh too.
    SkidMarks::end(t);
    m.extend(t, {52.0f, 0.0f, 0.0f}, up, 1.0f);
    EXPECT_EQ(m.segmentCount(), 7);
}

TEST(SkidMarks, MarksFadeOverTheirLifeAndTenMinutesOfSlidingNeverGrowThePool) {
    MarksFixture f(500);
    SkidMarks& m = *f.marks;
    SkidMarks::Trail a, b;
    const float dt = 1.0f / 60.0f;
    // Two wheels circling at 20 m/s for ten minutes.
    for (int frame = 0; frame < 36000; ++frame) {
        float ang = 20.0f * dt * static_cast<float>(frame) / 30.0f;
        m.extend(a, {30.0f * std::cos(ang), 0.0f, 30.0f * std::sin(ang)}, {0, 1, 0}, 1.0f);
        m.extend(b, {31.5f * std::cos(ang), 0.0f, 31.5f * std::sin(ang)}, {0, 1, 0}, 0.5f);
        f.eng.frame(dt);
        ASSERT_LE(m.segmentCount(), 500);
    }
    EXPECT_GT(m.segmentsLaid(), 30000) << "the pool was not reused";
    size_t corners = 0, indices = 0;
    for (const auto& piece : m.pieces()) {
        corners += piece->positions.size();
        indices += piece->indices.size();
    }
    EXPECT_EQ(corners, 500u * 4);
    EXPECT_EQ(indices, 500u * 6);
    auto segs = m.segments();
    ASSERT_EQ(segs.size(), 500u);
    EXPECT_GE(segs.front().age, segs.back().age) << "oldest first";
    EXPECT_LT(segs.front().age, 10.0f) << "the oldest marks were not the ones reused";

    // Left alone, they fade out and stay in place, invisible.
    for (int frame = 0; frame < static_cast<int>(m.lifetime / dt) + 60; ++frame) f.eng.frame(dt);
    EXPECT_EQ(m.visibleSegments(), 0);
    float alpha = 0.0f;
    for (const auto& piece : m.pieces()) {
        for (const auto& c : piece->colors) alpha = std::max(alpha, c.w);
    }
    EXPECT_EQ(alpha, 0.0f);
    for (auto* r : f.eng.scene()->findObjectsOfType<engine::render::MeshRenderer>(true)) {
        EXPECT_FALSE(r->enabled()) << "a piece whose marks have all faded is not drawn";
    }
}

// The ring is drawn in pieces so the renderer can leave out the ones off screen: a piece's bounds
// hold its own marks and nothing else (not the origin where its unlaid quads start), and a piece
// with nothing laid is not drawn.
TEST(SkidMarks, EachPieceIsBoundedByItsOwnMarks) {
    MarksFixture f(40);
    SkidMarks& m = *f.marks;
    m.pieceSegments = 8;
    SkidMarks::Trail t;
    const glm::vec3 up(0, 1, 0);
    for (int i = 0; i <= 8; ++i) m.extend(t, {1000.0f + 0.31f * i, 0.0f, 5.0f}, up, 1.0f);  // a quad a step
    ASSERT_EQ(m.segmentCount(), 8) << "the first piece full";
    SkidMarks::end(t);
    for (int i = 0; i <= 3; ++i) m.extend(t, {-1000.0f - 0.31f * i, 0.0f, 5.0f}, up, 1.0f);
    ASSERT_EQ(m.segmentCount(), 11);
    ASSERT_EQ(m.pieces().size(), 5u);
    f.eng.frame(0.3);  // uploaded, the bounds brought up to date
    const auto first = m.pieces()[0]->bounds(), second = m.pieces()[1]->bounds();
    EXPECT_GT(first.min.x, 999.0f);
    EXPECT_LT(first.max.x, 1003.5f);
    EXPECT_LT(second.max.x, -999.0f) << "the unlaid quads of a piece wait at its marks, not at the origin";
    EXPECT_GT(second.min.x, -1002.0f);
    int drawn = 0;
    for (auto* r : f.eng.scene()->findObjectsOfType<engine::render::MeshRenderer>(true)) drawn += r->enabled() ? 1 : 0;
    EXPECT_EQ(drawn, 2) << "the three empty pieces draw nothing";
}
