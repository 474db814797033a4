#include "engine/ui/FontLibrary.h"

#include "engine/base/Log.h"
#include "engine/ui/GlyphCheck.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>

namespace engine::ui {

FontLibrary::FontLibrary(std::string fontPath, int faceIndex)
    : m_path(std::move(fontPath)), m_face(faceIndex), m_atlas(std::make_unique<ImFontAtlas>()) {
    // The file the rest of the game reads too (one mapped copy); it says itself when it cannot be read.
    m_font = render::FontFile::open(m_path, "gui");
    if (!m_font) log(LogLevel::Warning, "gui: text falls back to ASCII");
    for (char32_t c = 0x20; c < 0x7f; ++c) m_codepoints.insert(c);
    m_sizes.insert(16);
}

FontLibrary::~FontLibrary() = default;

void FontLibrary::addText(std::string_view utf8) {
    for (char32_t c : GlyphCheck::decodeUtf8(utf8)) {
        if (c < 0x20 || c > 0xffff) continue;  // the atlas holds the basic plane
        if (m_codepoints.insert(c).second) m_dirty = true;
    }
}

void FontLibrary::requestSize(int pixels) {
    pixels = std::clamp(pixels, 6, 200);
    if (m_sizes.count(pixels) || static_cast<int>(m_sizes.size()) >= kMaxSizes) return;
    m_sizes.insert(pixels);
    m_dirty = true;
}

void FontLibrary::rebuild() {
    m_atlas->Clear();
    m_fonts.clear();
    m_ranges.clear();
    // Ranges of consecutive codepoints, zero-terminated.
    for (auto it = m_codepoints.begin(); it != m_codepoints.end();) {
        char32_t first = *it, last = *it;
        for (++it; it != m_codepoints.end() && *it == last + 1; ++it) last = *it;
        m_ranges.push_back(static_cast<unsigned short>(first));
        m_ranges.push_back(static_cast<unsigned short>(last));
    }
    m_ranges.push_back(0);
    for (int px : m_sizes) {
        ImFont* f = nullptr;
        if (m_font) {
            // The atlas only reads the face; its interface wants it writable.
            void* face = const_cast<unsigned char*>(m_font->data());
            ImFontConfig cfg;
            cfg.FontDataOwnedByAtlas = false;
            cfg.FontNo = m_face;
            // Baked at the exact size it is drawn at: no oversampling needed, glyphs on whole pixels.
            cfg.OversampleH = 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            f = m_atlas->AddFontFromMemoryTTF(face, static_cast<int>(m_font->size()),
                                              static_cast<float>(px), &cfg, m_ranges.data());
            // The atlas copies a face it does not own, once per size: a dozen sizes of the CJK face
            // would keep 60 MB. Every size reads the shared file instead.
            if (f && !m_atlas->ConfigData.empty()) {
                ImFontConfig& added = m_atlas->ConfigData.back();
                if (added.FontData != face) {
                    ImGui::MemFree(added.FontData);
                    added.FontData = face;
                    added.FontDataOwnedByAtlas = false;
                }
            }
        } else {
            ImFontConfig cfg;
            cfg.SizePixels = static_cast<float>(px);
            f = m_atlas->AddFontDefault(&cfg);
        }
        if (f) m_fonts.emplace_back(px, f);
    }
    unsigned char* alpha = nullptr;
    int w = 0, h = 0;
    if (!m_atlas->Build()) {
        log(LogLevel::Error, "gui: the font atlas could not be built");
    }
    // Coloured from the atlas's coverage here rather than by the atlas: its own colour copy would
    // be a third picture of up to 8 MB alive at once. White ink, the coverage as alpha, as the
    // atlas would make it.
    m_atlas->GetTexDataAsAlpha8(&alpha, &w, &h);
    if (!alpha) w = h = 0;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    for (size_t i = 0, n = static_cast<size_t>(w) * static_cast<size_t>(h); i < n; ++i) rgba[i * 4 + 3] = alpha[i];
    if (!m_texture) {
        m_texture = render::Texture::fromRgba(w, h, std::move(rgba));
        m_texture->filter = render::TextureFilter::Linear;
        m_texture->wrap = render::TextureWrap::Clamp;
        m_texture->name = "gui font atlas";
        // Only the GPU reads it; the next rebuild paints it afresh from the glyph coverage.
        m_texture->dropPixelsAfterUpload = true;
        m_texture->uploadAlphaOnly = true;
    } else if (!m_texture->setPixels(w, h, std::move(rgba))) {
        // The same texture takes the new pixels, its old ones going now: whatever holds it stays valid.
        logf(LogLevel::Warning, "gui: the font atlas came out {}x{}; the old one stays", w, h);
    }
    m_atlas->SetTexID(static_cast<ImTextureID>(m_texture.get()));
    // Our texture holds the pixels now; the atlas's own alpha and colour copies are not read again.
    m_atlas->ClearTexData();
    m_dirty = false;
    if (!m_fonts.empty() && fontLoaded()) {
        ImFont* f = m_fonts.front().second;
        for (char32_t c : m_codepoints) {
            if (c == ' ' || m_missing.count(c) || f->FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
            m_missing.insert(c);
            logf(LogLevel::Warning, "gui: the font has no glyph for U+{:04X} '{}'", static_cast<unsigned>(c),
                 GlyphCheck::encodeUtf8(c));
        }
    }
    logf(LogLevel::Debug, "gui: font atlas {}x{} with {} glyphs at {} sizes", w, h, m_codepoints.size(), m_sizes.size());
}

ImFont* FontLibrary::font(int pixels) const {
    ImFont* best = nullptr;
    int bestDiff = 1 << 30;
    for (const auto& [px, f] : m_fonts) {
        int d = std::abs(px - pixels);
        if (d < bestDiff) {
            bestDiff = d;
            best = f;
        }
    }
    return best;
}

}  // namespace engine::ui
