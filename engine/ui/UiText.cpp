#include "engine/ui/UiText.h"

namespace engine::ui {

void UiText::paint(Gui& gui, const Rect& screen, const glm::vec4& tint) {
    // Baked at the unanimated size; a state animator's scale only stretches it.
    gui.paintText(screen, text, fontSize * pixelScale, color * tint, alignment, wordWrap, scale);
}

}  // namespace engine::ui
