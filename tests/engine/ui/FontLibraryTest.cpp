// The GUI's atlas keeps one picture of its glyphs: a rebuild puts the new pixels into the same
// texture, white ink with the coverage as alpha.
#include "engine/ui/FontLibrary.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

TEST(FontLibrary, ARebuildRepaintsTheSameTextureWithWhiteInk) {
    engine::ui::FontLibrary fonts(kFont, 0);
    ASSERT_TRUE(fonts.fontLoaded());
    fonts.addText("漂移积分");
    fonts.rebuild();
    const engine::render::TexturePtr first = fonts.texture();
    ASSERT_TRUE(first);
    const auto version = first->version();
    const int height = first->height();

    fonts.requestSize(64);
    fonts.requestSize(96);
    fonts.addText("任务完成");
    fonts.rebuild();
    EXPECT_EQ(fonts.texture(), first) << "whatever holds the texture still draws the current glyphs";
    EXPECT_GT(first->version(), version) << "the renderer uploads the new pixels";
    EXPECT_GT(first->height(), height) << "the bigger sizes need a taller atlas";

    const auto& px = first->pixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(first->width()) * first->height() * 4);
    size_t inked = 0;
    bool white = true;
    for (size_t i = 0; i < px.size(); i += 4) {
        white = white && px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255;
        inked += px[i + 3] > 128 ? 1 : 0;
    }
    EXPECT_TRUE(white) << "the ink is white; the GUI tints it";
    // Eight CJK glyphs and ASCII at four sizes up to 96 px: thousands of solid pixels, far from all.
    EXPECT_GT(inked, 20000u);
    EXPECT_LT(inked, px.size() / 4 / 2);
}

}  // namespace
