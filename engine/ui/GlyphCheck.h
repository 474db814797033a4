// Which characters of a set of strings a TrueType font cannot draw: the check that every text the
// game shows renders with no missing glyph. Reads the font file itself (stb_truetype), no GPU.
// Also decodes UTF-8 for the GUI's glyph collection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

struct MissingGlyph {
    char32_t codepoint = 0;
    std::string text;  // the first string that uses it
};

class GlyphCheck {
public:
    // Missing glyphs of the font's face faceIndex; when the font cannot be read, every
    // non-space character is missing (and one log line says why).
    static std::vector<MissingGlyph> missing(const std::string& fontPath, const std::vector<std::string>& texts,
                                             int faceIndex = 0);
    // Codepoints of UTF-8 text; a malformed byte becomes U+FFFD.
    static std::u32string decodeUtf8(std::string_view text);
    static std::string encodeUtf8(char32_t c);
};

}  // namespace engine::ui
