/*
 * Turns a text into a bitmap of one byte per dot and paints it into a texture as round dots,
 * sliding it sideways when it is wider than the sign. Setting a text rasterises it at once, but
 * nothing is painted until onCreate has made the texture. After that each update advances the
 * scroll, and currentOffset turns it into the whole-dot offset that dotLit reads by and redraw
 * records. An offset of -1 stands for a text that fits and keeps still.
 */
#include "engine/render/LedSign.h"

#include "engine/app/Engine.h"
#include "engine/render/FontFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace engine::render {

void LedSign::setText(std::string_view utf8) {
    // The same text goes through again while no bits exist, so a font that could not be read is
    // tried anew on the next call.
    if (utf8 == m_text && !m_bits.empty()) return;
    m_text = std::string(utf8);
    m_scroll = 0.0;
    rasterise();
    m_drawnOffset = -1;
    if (m_texture) redraw(currentOffset());
}

void LedSign::rasterise() {
    m_bits.clear();
    m_textWidth = 0;
    if (rows < 1 || m_text.empty()) return;
    // A font that cannot be read leaves the signs dark (FontFile says so once).
    const auto file = FontFile::open(fontPath, "LED sign");
    const stbtt_fontinfo* face = file ? file->face(0) : nullptr;
    if (!face) return;
    float scale = stbtt_ScaleForPixelHeight(face, static_cast<float>(rows));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(face, &ascent, &descent, &lineGap);
    int baseline = static_cast<int>(std::lround(ascent * scale));
    std::vector<char32_t> cps = FontFile::codepoints(m_text);

    // First pass: the width; second: the glyphs into an 8-bit coverage strip.
    float x = 0.0f;
    for (char32_t cp : cps) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(face, static_cast<int>(cp), &advance, &lsb);
        x += advance * scale;
    }
    m_textWidth = std::max(1, static_cast<int>(std::ceil(x)));
    std::vector<unsigned char> coverage(static_cast<size_t>(m_textWidth) * static_cast<size_t>(rows), 0);
    x = 0.0f;
    for (char32_t cp : cps) {
        int advance = 0, lsb = 0, x0, y0, x1, y1;
        stbtt_GetCodepointHMetrics(face, static_cast<int>(cp), &advance, &lsb);
        stbtt_GetCodepointBitmapBox(face, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
        int gx = static_cast<int>(std::lround(x)) + x0;
        // stb_truetype counts y downwards from the baseline, so y0 is negative above it: a
        // baseline of 13 and a y0 of -10 start the glyph on row 3.
        int gy = baseline + y0;
        int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            std::vector<unsigned char> glyph(static_cast<size_t>(w) * static_cast<size_t>(h));
            stbtt_MakeCodepointBitmap(face, glyph.data(), w, h, w, scale, scale, static_cast<int>(cp));
            for (int yy = 0; yy < h; ++yy) {
                for (int xx = 0; xx < w; ++xx) {
                    int tx = gx + xx, ty = gy + yy;
                    if (tx < 0 || ty < 0 || tx >= m_textWidth || ty >= rows) continue;
                    unsigned char& dst = coverage[static_cast<size_t>(ty) * m_textWidth + tx];
                    // Glyph boxes may overlap; keeping the larger coverage stops one glyph's empty
                    // margin from erasing its neighbour.
                    dst = std::max(dst, glyph[static_cast<size_t>(yy) * w + xx]);
                }
            }
        }
        x += advance * scale;
    }
    m_bits.resize(coverage.size());
    for (size_t i = 0; i < coverage.size(); ++i) m_bits[i] = coverage[i] >= 110 ? 1 : 0;
}

int LedSign::currentOffset() const {
    if (m_textWidth <= columns) return -1;  // fits: centred, still
    int period = m_textWidth + gapColumns;
    // A hair of slack: frame times summed in floats land just short of whole dots.
    return static_cast<int>(std::floor(m_scroll + 1e-3)) % period;
}

bool LedSign::dotLit(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows || m_bits.empty()) return false;
    int offset = currentOffset();
    int tx;
    if (offset < 0) {
        tx = column - (columns - m_textWidth) / 2;
    } else {
        // The text enters from the right edge and leaves at the left.
        int period = m_textWidth + gapColumns;
        // The four added periods keep the left side of % from going negative. With 96 columns, a
        // 200-dot text and a gap of 24 the period is 224: at offset 1 column 95 gives (95 + 1 - 96
        // + 896) % 224 = 0, the first column of the text, while at offset 0 it gives 223, a gap
        // column.
        tx = (column + offset - columns + period * 4) % period;
    }
    if (tx < 0 || tx >= m_textWidth) return false;
    return m_bits[static_cast<size_t>(row) * m_textWidth + tx] != 0;
}

void LedSign::redraw(int offset) {
    m_drawnOffset = offset;
    if (!m_texture) return;
    const int d = std::max(1, dotPixels);
    // Round dots on a dark plate: the inner pixels of each cell light, the corners stay dark.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            glm::vec4 col = dotLit(c, r) ? litColor : darkColor;
            for (int py = 0; py < d; ++py) {
                for (int px = 0; px < d; ++px) {
                    // Distance from the cell's centre, in cell widths. With d = 4 a corner pixel
                    // gives 0.281 and stays dark, while the pixels beside it give 0.156 and belong
                    // to the dot.
                    float fx = (px + 0.5f) / d - 0.5f, fy = (py + 0.5f) / d - 0.5f;
                    bool inDot = fx * fx + fy * fy <= 0.2f;
                    m_texture->setPixel(c * d + px, r * d + py, inDot ? col : darkColor * 0.5f);
                }
            }
        }
    }
    m_texture->apply();
}

void LedSign::onCreate() {
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    const int d = std::max(1, dotPixels);
    m_texture = Texture::create(columns * d, rows * d);
    m_texture->filter = TextureFilter::Linear;
    m_texture->wrap = TextureWrap::Clamp;
    m_texture->name = "led-sign";
    if (auto* mr = object().getComponent<MeshRenderer>(); mr && mr->material) {
        mr->material->texture = m_texture;
        mr->material->lit = false;  // a sign shines by itself
    }
    if (m_bits.empty() && !m_text.empty()) rasterise();
    redraw(currentOffset());
}

void LedSign::onUpdate() {
    if (currentOffset() < 0) return;
    m_scroll += scrollSpeed * engine().time().deltaTime();
    int offset = currentOffset();
    // At 24 dots and 60 frames a second the scroll moves 0.4 dots a frame, so about three frames
    // in five keep their offset and skip the repaint.
    if (offset != m_drawnOffset) redraw(offset);
}

}  // namespace engine::render
