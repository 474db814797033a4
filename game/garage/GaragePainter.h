// Draws the garage's panels for CamGarage in the virtual GUI space with the skin: the car view
// (name, coins, ratings, arrows, page dots, view buttons, unlock or waiting box, continue), the
// side views and the tyre and smoke lists. Presses go straight to the garage's operations.
// Lives beside CamGarage on the garage camera and draws in its GUI pass.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

#include <string_view>

namespace engine::ui {
class Gui;
}
class CamGarage;

class GaragePainter : public engine::Component {
public:
    void onGui() override;

private:
    void drawCarView(engine::ui::Gui& gui);
    void drawCoins(engine::ui::Gui& gui);
    void drawSideView(engine::ui::Gui& gui, std::string_view title, std::string_view hint);
    void drawShop(engine::ui::Gui& gui, const engine::Handle<engine::Object>& canvas, std::string_view title);
    bool drawViewButtons(engine::ui::Gui& gui);

    CamGarage& garage() const { return *m_garage; }
    void draw(engine::ui::Gui& gui);
    CamGarage* m_garage = nullptr;  // for the length of one GUI pass
};
