// The scene objects that carry the mission screens, and the one call that hands the same links to
// all of them (the mission manager makes it when it is created, or a scene builder does).
// Stateless.
#pragma once

#include "game/drive/ScreenBoxes.h"
#include "game/drive/ScreenLinks.h"

namespace engine {
class Scene;
}

class MissionScreens : public ScreenBoxes {
public:
    // Gives `links` to every screen found on those objects (active or not); returns how many.
    // Show operations left empty are taken from the scene's dialog switcher ("GuiManager").
    // onlyEmpty: fills only what each screen still lacks (the switcher links itself this way).
    static int Link(engine::Scene& scene, const ScreenLinks& links, bool onlyEmpty = false);
};
