// A named set of GUI styles ("MainGui" for the game). Asking for a style it does not have gives
// the default style and logs the name once. The defaults "label", "box", "button" and "toggle" are
// always there. Shared through std::shared_ptr; registered on the Gui by name.
#pragma once

#include "engine/ui/GuiStyle.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine::ui {

class GuiSkin {
public:
    explicit GuiSkin(std::string name = "Default");
    static std::shared_ptr<GuiSkin> create(std::string name = "Default") { return std::make_shared<GuiSkin>(std::move(name)); }

    const std::string& name() const { return m_name; }
    // Adds or replaces a style under style.name.
    GuiStyle& add(GuiStyle style);
    bool has(std::string_view name) const;
    // The style, or the default style (one log line per unknown name).
    const GuiStyle& style(std::string_view name) const;
    GuiStyle* find(std::string_view name);
    const GuiStyle& defaultStyle() const { return m_default; }
    // Every style's font sizes (the GUI bakes these ahead).
    std::set<float> fontSizes() const;

private:
    std::string m_name;
    GuiStyle m_default;
    std::map<std::string, GuiStyle, std::less<>> m_styles;
    mutable std::set<std::string, std::less<>> m_reported;
};

using GuiSkinPtr = std::shared_ptr<GuiSkin>;

}  // namespace engine::ui
