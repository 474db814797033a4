#include "engine/ui/UiText.h"

namespace engine::ui {

void UiText::paint(Gui& gui, const Rect& screen, const glm::vec4& tint) {
    gui.paintText(screen, text, fontSize * pixelScale * scale, color * tint, alignment, wordWrap);
}

}  // namespace engine::ui
