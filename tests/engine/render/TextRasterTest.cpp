// Text into a picture: a line comes out as tall as asked, wider for more characters, with ink in
// it; a font that cannot be read gives an empty grid instead of a crash.
#include "engine/render/TextRaster.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

float ink(const engine::render::TextCoverage& c) {
    float sum = 0.0f;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) sum += c.at(x, y);
    return sum / static_cast<float>(c.width * c.height);
}

TEST(TextRaster, LinesHaveTheirHeightGrowWithTheirTextAndCarryInk) {
    const auto two = engine::render::TextRaster::rasterise(kFont, "警察", 64);
    const auto four = engine::render::TextRaster::rasterise(kFont, "警察警察", 64);
    ASSERT_FALSE(two.empty());
    EXPECT_EQ(two.height, 64);
    EXPECT_NEAR(four.width, 2 * two.width, 2);
    EXPECT_GT(ink(two), 0.1f) << "the glyphs were drawn";
    EXPECT_LT(ink(two), 0.9f) << "and are not a solid block";
    // A narrow digit line is narrower than the same count of CJK characters.
    EXPECT_LT(engine::render::TextRaster::rasterise(kFont, "07", 64).width, two.width);
    EXPECT_EQ(two.at(-1, 0), 0.0f);
    EXPECT_EQ(two.at(two.width, 0), 0.0f);
}

TEST(TextRaster, AnUnreadableFontOrNoTextGivesAnEmptyGrid) {
    EXPECT_TRUE(engine::render::TextRaster::rasterise("/no/such/font.ttf", "abc", 32).empty());
    EXPECT_TRUE(engine::render::TextRaster::rasterise(kFont, "", 32).empty());
    EXPECT_TRUE(engine::render::TextRaster::rasterise(kFont, "abc", 0).empty());
}

}  // namespace
