/*
 * Checks the search for characters that a font has no glyph for, and the UTF-8 decoder and
 * encoder. The search takes a font path and a list of texts and returns one entry per missing
 * character, with the text it came from.
 */
#include "engine/ui/GlyphCheck.h"

#include "engine/LogCapture.h"

#include <gtest/gtest.h>

using engine::ui::GlyphCheck;

namespace {
const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

TEST(GlyphCheck, ReportsOnlyTheCharactersTheFontLacks) {
    std::vector<std::string> texts = {"漂移积分", "金币 +1500", "任务完成！", "加油 100%", "Drift x2"};
    EXPECT_TRUE(GlyphCheck::missing(kFont, texts).empty());
    // The five good strings stay in the list, so the emoji string is texts[5], and the results
    // follow the order of the texts.
    texts.push_back("表情 \xF0\x9F\x98\x80");  // U+1F600, outside the font
    texts.push_back("\xEE\x80\x80");           // U+E000, private use
    auto missing = GlyphCheck::missing(kFont, texts);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].codepoint, U'\U0001F600');
    EXPECT_EQ(missing[0].text, texts[5]);
    EXPECT_EQ(missing[1].codepoint, U'\uE000');
}

TEST(GlyphCheck, AnUnreadableFontMissesEverything) {
    test::LogCapture logs;
    auto missing = GlyphCheck::missing("/nonexistent/font.ttc", {"ab a"});
    EXPECT_EQ(missing.size(), 2u);  // 'a' and 'b', once each; spaces need no glyph
    EXPECT_EQ(logs.lines.size(), 1u);
}

TEST(GlyphCheck, Utf8DecodingSurvivesBrokenBytes) {
    EXPECT_EQ(GlyphCheck::decodeUtf8("a漂\xF0\x9F\x98\x80"), std::u32string(U"a漂\U0001F600"));
    // Two bytes of a three-byte sequence give two replacement characters, one per stray byte.
    EXPECT_EQ(GlyphCheck::decodeUtf8("\xE6\xBC"), std::u32string(U"\uFFFD\uFFFD"));  // truncated
    EXPECT_EQ(GlyphCheck::decodeUtf8("\xFFx"), std::u32string(U"\uFFFDx"));
    for (char32_t c : {U'a', U'é', U'漂', U'\U0001F600'}) EXPECT_EQ(GlyphCheck::decodeUtf8(GlyphCheck::encodeUtf8(c)), std::u32string(1, c));
}
