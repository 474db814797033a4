#include "engine/render/TextRaster.h"

#include "engine/base/Log.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace engine::render {
namespace {

struct Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

const Font& fontAt(const std::string& path) {
    static std::map<std::string, std::unique_ptr<Font>> cache;
    auto& slot = cache[path];
    if (!slot) {
        slot = std::make_unique<Font>();
        std::ifstream in(path, std::ios::binary);
        slot->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const int offset = slot->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(slot->data.data(), 0);
        slot->ok = offset >= 0 && stbtt_InitFont(&slot->info, slot->data.data(), offset) != 0;
        if (!slot->ok) logf(LogLevel::Warning, "text: cannot read the font '{}'; its text stays blank", path);
    }
    return *slot;
}

std::vector<char32_t> codepoints(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2
            : (c >> 4) == 14                         ? 3
            : (c >> 3) == 30                         ? 4
                                                     : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : c & (0xff >> (len + 1));
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace

TextCoverage TextRaster::rasterise(const std::string& fontPath, std::string_view utf8, int pixels) {
    TextCoverage out;
    if (pixels < 1 || utf8.empty()) return out;
    const Font& f = fontAt(fontPath);
    if (!f.ok) return out;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(pixels));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    const int baseline = static_cast<int>(std::lround(ascent * scale));
    const std::vector<char32_t> cps = codepoints(utf8);
    float x = 0.0f;
    for (char32_t cp : cps) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &advance, &lsb);
        x += advance * scale;
    }
    out.width = std::max(1, static_cast<int>(std::ceil(x)));
    out.height = pixels;
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    x = 0.0f;
    for (char32_t cp : cps) {
        int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &advance, &lsb);
        stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            std::vector<unsigned char> glyph(static_cast<size_t>(w) * h);
            stbtt_MakeCodepointBitmap(&f.info, glyph.data(), w, h, w, scale, scale, static_cast<int>(cp));
            const int gx = static_cast<int>(std::lround(x)) + x0, gy = baseline + y0;
            for (int yy = 0; yy < h; ++yy) {
                for (int xx = 0; xx < w; ++xx) {
                    const int tx = gx + xx, ty = gy + yy;
                    if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height) continue;
                    unsigned char& dst = out.alpha[static_cast<size_t>(ty) * out.width + tx];
                    dst = std::max(dst, glyph[static_cast<size_t>(yy) * w + xx]);
                }
            }
        }
        x += advance * scale;
    }
    return out;
}

}  // namespace engine::render
