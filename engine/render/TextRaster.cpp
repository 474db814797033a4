/*
 * Lays one line of text out left to right with stb_truetype and merges each glyph's coverage into
 * a single grid. Two passes walk the same code points with the same advance arithmetic: the first
 * sums the advances to size the grid, the second places each glyph at the running pen position.
 * Only advances move the pen; kerning pairs are not looked up.
 */
#include "engine/render/TextRaster.h"

#include "engine/render/FontFile.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace engine::render {

TextCoverage TextRaster::rasterise(const std::string& fontPath, std::string_view utf8, int pixels) {
    TextCoverage out;
    if (pixels < 1 || utf8.empty()) return out;
    const auto file = FontFile::open(fontPath, "text");
    const stbtt_fontinfo* face = file ? file->face(0) : nullptr;
    if (!face) return out;
    // The scale maps ascent minus descent to the pixel height, so a baseline at the scaled ascent
    // leaves room for descenders: ascent 1500, descent -500 and 40 pixels give scale 0.02 and
    // baseline row 30.
    const float scale = stbtt_ScaleForPixelHeight(face, static_cast<float>(pixels));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(face, &ascent, &descent, &gap);
    const int baseline = static_cast<int>(std::lround(ascent * scale));
    const std::vector<char32_t> cps = FontFile::codepoints(utf8);
    float x = 0.0f;
    for (char32_t cp : cps) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(face, static_cast<int>(cp), &advance, &lsb);
        x += advance * scale;
    }
    out.width = std::max(1, static_cast<int>(std::ceil(x)));
    out.height = pixels;
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    x = 0.0f;
    for (char32_t cp : cps) {
        int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointHMetrics(face, static_cast<int>(cp), &advance, &lsb);
        stbtt_GetCodepointBitmapBox(face, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            std::vector<unsigned char> glyph(static_cast<size_t>(w) * h);
            stbtt_MakeCodepointBitmap(face, glyph.data(), w, h, w, scale, scale, static_cast<int>(cp));
            // The pen is rounded here alone; x keeps its fraction, so rounding errors do not add
            // up along the line.
            const int gx = static_cast<int>(std::lround(x)) + x0, gy = baseline + y0;
            for (int yy = 0; yy < h; ++yy) {
                for (int xx = 0; xx < w; ++xx) {
                    const int tx = gx + xx, ty = gy + yy;
                    // A glyph may reach left of its pen or past its advance; what falls outside
                    // the grid is cut.
                    if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height) continue;
                    unsigned char& dst = out.alpha[static_cast<size_t>(ty) * out.width + tx];
                    // The maximum lets overlapping glyph boxes share pixels: an empty corner
                    // cannot erase a neighbour's edge.
                    dst = std::max(dst, glyph[static_cast<size_t>(yy) * w + xx]);
                }
            }
        }
        x += advance * scale;
    }
    return out;
}

}  // namespace engine::render
