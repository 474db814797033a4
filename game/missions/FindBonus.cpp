/*
 * Draws a short-lived banner with a star picture and two lines of text, then destroys the object
 * it sits on. Whoever creates it fills in the two texts; a timer set at creation ends it, and
 * onGui() redraws the card from scratch until then.
 */
#include "game/missions/FindBonus.h"

#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Gui.h"

void FindBonus::onCreate() {
    // Destroys the whole object, not just this component, so nothing else that must survive should
    // share it.
    invoke("Remove", kLifeS, [this] { object().destroy(); });
}

void FindBonus::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui) return;
    // A banner across the top of the driving screen, under the map's corner.
    const glm::vec2 v = ScreenPainter::Begin(*gui, ScreenPainter::kDialogDepth);
    // Centred horizontally: with a virtual width of 1280 the card starts at x = 460. The shadow is
    // drawn first, shifted by 3 and 5, so the card covers all but its edge.
    const engine::ui::Rect card{(v.x - 360) * 0.5f, 70, 360, 96};
    ScreenPainter::Frame(*gui, {card.x + 3, card.y + 5, card.width, card.height}, "DialogShadow", 16);
    ScreenPainter::Frame(*gui, card, "DialogPanel", 16);
    gui->box({card.x + 16, card.y + 18, 60, 60}, {}, "StarOn");
    // The text column starts after the picture (16 + 60, plus a gap of 8) and is 264 wide, which
    // leaves 12 free at the card's right edge.
    ScreenPainter::Label(*gui, {card.x + 84, card.y + 10, card.width - 96, 44}, txtText, "DialogSubtitle");
    ScreenPainter::Label(*gui, {card.x + 84, card.y + 50, card.width - 96, 36}, txtText2, "DialogTextCenter");
}
