// The ring of tyre marks: ribbons join edge to edge on the ground, a jump starts a new ribbon,
// marks fade out over their life, and ten minutes of sliding never grow the pool.
#include "engine/render/SkidMarks.h"

#include "engine/app/Engine.h"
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
};

}  // namespace

TEST(SkidMarks, RibbonsJoinOnTheGroundAndAJumpStartsANewOne) {
    MarksFixture f;
    SkidMarks& m = *f.marks;
    SkidMarks::Trail t;
    const glm::vec3 up(0, 1, 0);
    for (int i = 0; i <= 20; ++i) m.extend(t, {0.1f * i, 0.0f, 0.0f}, up, 1.0f);  // 2 m in 0.1 m steps
    EXPECT_EQ(m.segmentCount(), 6) << "one quad per 0.3 m";
    const auto& pos = m.mesh()->positions;
    for (int s = 1; s < m.segmentCount(); ++s) {
        EXPECT_EQ(pos[static_cast<size_t>(s) * 4], pos[static_cast<size_t>(s - 1) * 4 + 2]) << "gap before quad " << s;
        EXPECT_EQ(pos[static_cast<size_t>(s) * 4 + 1], pos[static_cast<size_t>(s - 1) * 4 + 3]);
    }
    for (int v = 0; v < m.segmentCount() * 4; ++v) {
        EXPECT_FLOAT_EQ(pos[static_cast<size_t>(v)].y, m.lift);
        EXPECT_NEAR(std::abs(pos[static_cast<size_t>(v)].z), m.width / 2.0f, 1e-4f);
    }
    // A respawn 50 m away: a new ribbon, no quad across the gap.
    m.extend(t, {50.0f, 0.0f, 0.0f}, up, 1.0f);
    m.extend(t, {50.4f, 0.0f, 0.0f}, up, 1.0f);
    EXPECT_EQ(m.segmentCount(), 7);
    const size_t last = 6 * 4;
    EXPECT_GT(pos[last].x, 49.0f);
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
    EXPECT_EQ(m.mesh()->positions.size(), 500u * 4);
    EXPECT_EQ(m.mesh()->indices.size(), 500u * 6);
    auto segs = m.segments();
    ASSERT_EQ(segs.size(), 500u);
    EXPECT_GE(segs.front().age, segs.back().age) << "oldest first";
    EXPECT_LT(segs.front().age, 10.0f) << "the oldest marks were not the ones reused";

    // Left alone, they fade out and stay in place, invisible.
    for (int frame = 0; frame < static_cast<int>(m.lifetime / dt) + 60; ++frame) f.eng.frame(dt);
    EXPECT_EQ(m.visibleSegments(), 0);
    float alpha = 0.0f;
    for (const auto& c : m.mesh()->colors) alpha = std::max(alpha, c.w);
    EXPECT_EQ(alpha, 0.0f);
}
