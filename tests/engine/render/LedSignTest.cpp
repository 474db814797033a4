/*
 * Reads a sign's dots back as a string of lit and dark characters and compares such pictures over
 * simulated time. The fixture loads an empty scene, puts signs into it, and the tests advance the
 * engine by frames. A text narrower than the sign has to stay still and centred, a wider one has
 * to scroll and repeat, and a font that cannot be found or an empty text has to leave every dot
 * dark.
 */
#include "engine/app/Engine.h"
#include "engine/render/LedSign.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using engine::render::LedSign;

struct LedFixture : testing::Test {
    engine::Engine eng;
    LedSign* sign = nullptr;
    void SetUp() override {
        eng.scenes().add("t", [](engine::Scene&) {});
        eng.scenes().load("t");
    }
    LedSign& make(const std::string& text, const std::string& font = {}) {
        // The batch lives until this function returns, so the font path and the text are both set
        // before it closes.
        engine::Scene::Batch batch(*eng.scene());
        auto& s = eng.scene()->createObject("Sign").addComponent<LedSign>();
        if (!font.empty()) s.fontPath = font;
        s.setText(text);
        return s;
    }
    // Goes row by row in a fixed order, so two equal strings mean the same dots are lit.
    std::string picture(const LedSign& s) const {
        std::string p;
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.columns; ++c) p += s.dotLit(c, r) ? '#' : '.';
        return p;
    }
    int lit(const LedSign& s) const {
        std::string p = picture(s);
        return static_cast<int>(std::count(p.begin(), p.end(), '#'));
    }
};

TEST_F(LedFixture, ShortTextStandsCentredAndLightsItsTexture) {
    LedSign& s = make("GO");
    ASSERT_GT(s.textColumns(), 4);
    ASSERT_LT(s.textColumns(), s.columns);
    int n = lit(s);
    EXPECT_GT(n, 20) << "the letters light dots";
    std::string before = picture(s);
    for (int i = 0; i < 120; ++i) eng.frame(1.0 / 60);
    EXPECT_EQ(picture(s), before) << "a text that fits does not scroll";
    // Centred: as many lit dots left of the middle as right of it, give or take a letter's slant.
    int left = 0, right = 0;
    // Each lit dot adds one to the half it lies in; the column at columns / 2 counts to the right.
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) (c < s.columns / 2 ? left : right) += s.dotLit(c, r);
    EXPECT_NEAR(left, right, n / 4);
    ASSERT_TRUE(s.texture());
    EXPECT_EQ(s.texture()->width(), s.columns * s.dotPixels);
    bool anyLit = false;
    for (int y = 0; y < s.texture()->height() && !anyLit; ++y)
        for (int x = 0; x < s.texture()->width(); ++x)
            if (s.texture()->getPixel(x, y).x > 0.9f) anyLit = true;
    EXPECT_TRUE(anyLit);
}

TEST_F(LedFixture, LongChineseTextScrollsAndComesRound) {
    LedSign& s = make("漂移赛道 第一圈 加油！漂移赛道 第一圈 加油！");
    ASSERT_GT(s.textColumns(), s.columns);
    std::string start = picture(s);
    eng.frame(0.5);
    EXPECT_NE(picture(s), start) << "moves on";
    int period = s.textColumns() + s.gapColumns;
    // One whole period later the same picture again (in 1/60 s frames; land exactly on the period).
    LedSign& t = make(s.text());
    std::string t0 = picture(t);
    double seconds = period / t.scrollSpeed;
    // Rounds to a whole number of frames, then stretches each step so that they add up to the
    // period. For example, 100 dots at speed 7 take 14.2857 s, which becomes 857 frames slightly
    // longer than 1/60 s.
    int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) eng.frame(seconds / frames);
    EXPECT_EQ(picture(t), t0) << "after " << period << " dots";
}

TEST_F(LedFixture, MissingFontOrBrokenTextLeavesTheSignDark) {
    LedSign& s = make("ABC", "/no/such/font.ttc");
    EXPECT_EQ(lit(s), 0);
    // The length of 3 covers the letter and two bytes of a three-byte character.
    LedSign& b = make(std::string("A\xE6\xBC", 3));  // a cut-off character
    EXPECT_GT(b.textColumns(), 0) << "shows what it can, no crash";
    // Clearing the text has to put out the dots that the previous text lit.
    b.setText("");
    EXPECT_EQ(lit(b), 0);
}

}  // namespace
