/*
 * Draws the credit lines as labels on each GUI pass. onStart() derives both font sizes from the
 * screen ratio; onGui() writes them into the shared skin and places the rows of lines() by number.
 */
#include "game/menu/CreditText.h"

#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/ui/Gui.h"
#include "engine/ui/GuiSkin.h"

#include <cmath>

// Gaps in the row numbers, such as -4 or 0, are the blank rows between sections.
std::vector<CreditText::Line> CreditText::lines() const {
    return {
        {-7, "CreditTitre", gameName},
        {-6, "CreditText", developer},
        {-5, "CreditText", contact},
        {-3, "CreditTitre", "Music"},
        {-2, "CreditText", composer},
        {1, "CreditTitre", contributorsTitle},
        {2, "CreditText", assetCredit},
        {5, "CreditTitre", "Thank you for playing"},
    };
}

void CreditText::onStart() {
    // A ratio of 1.5 gives 45 px titles and 30 px text.
    titleSize = static_cast<int>(std::lround(Config.WidthRatio * 30.0f));
    textSize = static_cast<int>(std::lround(Config.WidthRatio * 20.0f));
}

void CreditText::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui) return;
    if (Config.guiskin) {
        if (&gui->skin() != Config.guiskin.get()) gui->setSkin(Config.guiskin);
        // The styles are sized in pixels here: the credits are laid out in screen pixels.
        if (auto* t = Config.guiskin->find("CreditTitre")) t->fontSize = static_cast<float>(titleSize);
        if (auto* t = Config.guiskin->find("CreditText")) t->fontSize = static_cast<float>(textSize);
    }
    gui->matrix = glm::mat4(1.0f);
    gui->depth = 2;
    gui->color = gui->contentColor = gui->backgroundColor = glm::vec4(1.0f);
    const auto& screen = engine().screen();
    const float w = static_cast<float>(screen.width);
    const float a = 0.9f * static_cast<float>(titleSize);
    for (const Line& line : lines()) {
        // The other rows keep their numbers, so a missing text leaves a gap.
        if (line.text.empty()) continue;
        // At height 720 and title size 30, row -7 starts at 360 - 7 * 27 = 171.
        const float y = static_cast<float>(screen.height) * 0.5f + static_cast<float>(line.k) * a;
        gui->label({0.0f, y, w, static_cast<float>(titleSize)}, line.text, line.style);
    }
}
