/*
 * Adds the menu's text styles and its play button to a loaded skin: Register finds the Gui, loads
 * the skin by name and hands it to AddStyles, which starts the play button from that skin's
 * "ButtonGreen".
 */
#include "content/menu/MenuSkin.h"

#include "content/gui/MainGuiSkin.h"

#include "engine/app/Engine.h"
#include "engine/ui/Gui.h"

namespace content {
namespace {

using engine::ui::GuiStyle;
using engine::ui::TextAnchor;

GuiStyle text(const char* name, float size, TextAnchor anchor, const glm::vec4& color) {
    return MainGuiSkin::TextStyle(name, size, anchor, color);
}

}  // namespace

void MenuSkin::AddStyles(engine::ui::GuiSkin& skin) {
    const glm::vec4 gold{1.0f, 0.84f, 0.25f, 1.0f};
    const glm::vec4 pale{0.80f, 0.86f, 0.95f, 1.0f};
    skin.add(text("MenuTitle", kTitle, TextAnchor::MiddleLeft, gold));
    skin.add(text("MenuCaption", MainGuiSkin::kSmall, TextAnchor::MiddleLeft, pale));
    skin.add(text("MenuTag", MainGuiSkin::kSmall, TextAnchor::MiddleCenter, glm::vec4(1.0f)));
    skin.add(text("MenuLoading", MainGuiSkin::kBig, TextAnchor::MiddleLeft, gold));
    // A copy, so the new name and size leave the original button as it was.
    GuiStyle play = skin.style("ButtonGreen");
    play.name = "MenuPlay";
    play.fontSize = MainGuiSkin::kBig;
    skin.add(play);
}

void MenuSkin::Register(engine::Engine& engine) {
    auto* gui = engine.module<engine::ui::Gui>();
    // Without a Gui, or when the skin does not load, the styles are left out and the run goes on.
    if (!gui) return;
    if (engine::ui::GuiSkinPtr skin = gui->loadSkin(MainGuiSkin::kName)) AddStyles(*skin);
}

}  // namespace content
