// The GUI's font atlas: one TrueType face (the CJK font) baked at the pixel sizes in use, holding
// only the glyphs of the texts the game registers or draws (ASCII always). New sizes or characters
// rebuild it between GUI frames, so text stays sharp at 1x and 2x. Owned by the Gui module.
#pragma once

#include "engine/render/FontFile.h"
#include "engine/render/Texture.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine::ui {

class FontLibrary {
public:
    FontLibrary(std::string fontPath, int faceIndex);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when the font file could not be read (the atlas falls back to a built-in ASCII font).
    bool fontLoaded() const { return m_font != nullptr; }
    void addText(std::string_view utf8);
    void requestSize(int pixels);
    bool dirty() const { return m_dirty; }
    // Bakes the atlas; call outside a GUI frame.
    void rebuild();
    // The baked font nearest to the size (null before the first rebuild).
    ImFont* font(int pixels) const;
    ImFontAtlas* atlas() const { return m_atlas.get(); }
    const render::TexturePtr& texture() const { return m_texture; }
    std::size_t glyphCount() const { return m_codepoints.size(); }
    std::vector<int> sizes() const { return {m_sizes.begin(), m_sizes.end()}; }
    // Characters registered or drawn so far that the font has no glyph for (logged once each).
    const std::set<char32_t>& missingGlyphs() const { return m_missing; }

    static constexpr int kMaxSizes = 16;  // beyond this, requests use the nearest baked size

private:
    std::string m_path;
    int m_face;
    std::shared_ptr<const render::FontFile> m_font;
    std::unique_ptr<ImFontAtlas> m_atlas;
    std::set<char32_t> m_codepoints;
    std::set<int> m_sizes;
    std::vector<unsigned short> m_ranges;  // kept alive for the atlas
    std::vector<std::pair<int, ImFont*>> m_fonts;
    render::TexturePtr m_texture;
    std::set<char32_t> m_missing;
    bool m_dirty = true;
};

}  // namespace engine::ui
