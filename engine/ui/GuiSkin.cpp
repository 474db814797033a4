/*
 * Fills a new skin with four ready styles and answers lookups by name. For an unknown name style()
 * still yields a usable style while find() returns null, so callers that edit a style through
 * find() must check first.
 */
#include "engine/ui/GuiSkin.h"

#include "engine/base/Log.h"

namespace engine::ui {

GuiSkin::GuiSkin(std::string name) : m_name(std::move(name)) {
    m_default.name = "default";
    GuiStyle label;
    label.name = "label";
    label.wordWrap = true;
    add(label);
    GuiStyle box;
    box.name = "box";
    box.alignment = TextAnchor::UpperCenter;
    box.normal.backgroundColor = {0.1f, 0.1f, 0.12f, 0.7f};
    box.padding = {4, 4, 4, 4};
    add(box);
    GuiStyle button;
    button.name = "button";
    button.alignment = TextAnchor::MiddleCenter;
    button.normal.backgroundColor = {0.3f, 0.32f, 0.36f, 0.9f};
    button.hover.backgroundColor = {0.4f, 0.42f, 0.47f, 0.95f};
    button.active.backgroundColor = {0.2f, 0.22f, 0.25f, 1.0f};
    button.onNormal = button.active;
    button.padding = {6, 6, 3, 3};
    add(button);
    // Copied from the button, so hover, active and padding match it; the blue below then replaces
    // the darker background that marks an on button.
    GuiStyle toggle = button;
    toggle.name = "toggle";
    toggle.alignment = TextAnchor::MiddleLeft;
    toggle.onNormal.backgroundColor = {0.2f, 0.5f, 0.8f, 1.0f};
    add(toggle);
}

// Adding a name again overwrites the stored style in place, so references handed out earlier stay
// valid and show the new look.
GuiStyle& GuiSkin::add(GuiStyle style) {
    std::string key = style.name;
    return m_styles[key] = std::move(style);
}

bool GuiSkin::has(std::string_view name) const { return m_styles.find(name) != m_styles.end(); }

const GuiStyle& GuiSkin::style(std::string_view name) const {
    auto it = m_styles.find(name);
    if (it != m_styles.end()) return it->second;
    if (m_reported.insert(std::string(name)).second) {
        logf(LogLevel::Warning, "gui: skin '{}' has no style '{}'; using the default", m_name, name);
    }
    return m_default;
}

GuiStyle* GuiSkin::find(std::string_view name) {
    auto it = m_styles.find(name);
    return it == m_styles.end() ? nullptr : &it->second;
}

// Equal sizes collapse: a fresh skin gives the single size 16.
std::set<float> GuiSkin::fontSizes() const {
    std::set<float> sizes{m_default.fontSize};
    for (const auto& [n, s] : m_styles) sizes.insert(s.fontSize);
    return sizes;
}

}  // namespace engine::ui
