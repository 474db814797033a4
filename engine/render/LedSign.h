// A scrolling LED road sign: a grid of dots that shows a text it is given, scrolling it across when
// it is wider than the sign. The dots are drawn into a texture that the object's MeshRenderer shows.
// Inputs: setText(); each frame the scroll advances on scaled time. A component; the texture is its own.
#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

class LedSign : public Component {
public:
    int columns = 96;           // dots across
    int rows = 16;              // dots down; the text is rasterised this tall
    int dotPixels = 4;          // texture pixels per dot side
    float scrollSpeed = 24.0f;  // dots per second, when the text is wider than the sign
    int gapColumns = 24;        // dark dots between the end of the text and its next pass
    glm::vec4 litColor{1.0f, 0.62f, 0.12f, 1.0f};
    glm::vec4 darkColor{0.09f, 0.06f, 0.04f, 1.0f};
    std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    void setText(std::string_view utf8);
    const std::string& text() const { return m_text; }
    // Width of the rasterised text, in dots.
    int textColumns() const { return m_textWidth; }
    // The dot at (column, row) of the sign as shown now (row 0 at the top).
    bool dotLit(int column, int row) const;
    const TexturePtr& texture() const { return m_texture; }

    void onCreate() override;
    void onUpdate() override;

private:
    void rasterise();
    void redraw(int offset);
    int currentOffset() const;

    std::string m_text;
    std::vector<unsigned char> m_bits;  // rows x m_textWidth, 1 = lit
    int m_textWidth = 0;
    double m_scroll = 0.0;  // dots; double, or a minute of float sums drifts by a dot
    int m_drawnOffset = -1;
    TexturePtr m_texture;
};

}  // namespace engine::render
