/*
 * Decodes and encodes UTF-8 and looks up each distinct character of a set of strings in one font
 * face. missing runs each text through decodeUtf8, skips blanks and characters already seen, and
 * reports the rest that the face cannot map. encodeUtf8 goes the other way for one codepoint.
 * Nothing is kept between calls.
 */
#include "engine/ui/GlyphCheck.h"

#include "engine/render/FontFile.h"

#include <stb_truetype.h>

#include <set>

namespace engine::ui {

std::u32string GlyphCheck::decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        char32_t cp = 0;
        // The lead byte's high bits give the number of continuation bytes: 0xC3 is 110xxxxx, so
        // one byte follows and the mask 0x1f keeps its payload, 3.
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c >> 4) == 0xe) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c >> 3) == 0x1e) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // A sequence cut short by the end of the text fails here, before its bytes are read.
        bool ok = i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc >> 6) == 0x2;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            // Steps over one byte, not the whole claimed sequence, so a good character right after
            // a broken lead byte still decodes.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string GlyphCheck::encodeUtf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // For example 0xE9 gives 0xC3 (0xc0 | 3) and then 0xA9 (0x80 | 0x29).
        s.push_back(static_cast<char>(0xc0 | (c >> 6)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xe0 | (c >> 12)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        s.push_back(static_cast<char>(0xf0 | (c >> 18)));
        s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
    return s;
}

std::vector<MissingGlyph> GlyphCheck::missing(const std::string& fontPath, const std::vector<std::string>& texts,
                                              int faceIndex) {
    const auto file = render::FontFile::open(fontPath, "glyphs");
    const stbtt_fontinfo* face = file ? file->face(faceIndex) : nullptr;
    std::vector<MissingGlyph> out;
    std::set<char32_t> seen;
    for (const auto& text : texts) {
        for (char32_t c : decodeUtf8(text)) {
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || seen.count(c)) continue;
            seen.insert(c);
            // Index 0 is the font's missing-glyph entry. U+FFFD counts as missing even if the font
            // draws it, since decodeUtf8 puts it in place of broken bytes.
            if (!face || c == 0xfffd || stbtt_FindGlyphIndex(face, static_cast<int>(c)) == 0) out.push_back({c, text});
        }
    }
    return out;
}

}  // namespace engine::ui
