/*
 * Hands the image's own fields to one Gui call, colour multiplied by the tint.
 */
#include "engine/ui/UiImage.h"

namespace engine::ui {

void UiImage::paint(Gui& gui, const Rect& screen, const glm::vec4& tint) {
    gui.paintImage(screen, sprite, color * tint, fillMethod, fillAmount, fillClockwise, rotationDeg);
}

}  // namespace engine::ui
