// The hint overlay at the start of a drift-track run: shown on the first two runs only (counted in
// "tutorial"), invisible for its first 2 s, faded in over a third of a second, removed after 14 s,
// or at once when the mission list opens or the game is paused. Lives in the course scenery.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine::ui {
class UiElement;
}
class ManageDialog;

class TrackTuto : public engine::Component {
public:
    static constexpr float kShowS = 14.0f;

    engine::Handle<ManageDialog> myDialogs;
    // Elements of the overlay's own canvas (below this object): they live as long as the overlay.
    std::vector<engine::ui::UiElement*> allR;
    float fade = -6.0f;

    void onStart() override;
    void onUpdate() override;
    void Remove();
};
