/*
 * Hands one set of callbacks to the five mission panels of a scene, each found by its object name.
 * Link() lets the scene's ManageDialog add its own links first, then passes the result to each
 * panel and returns how many were reached.
 */
#include "game/missions/MissionScreens.h"

#include "game/missions/LoadingMissionGui.h"
#include "game/missions/LostGui.h"
#include "game/missions/MissionsGui.h"
#include "game/missions/PauseGui.h"
#include "game/missions/WinGui.h"
#include "game/world/ManageDialog.h"

#include "engine/scene/Scene.h"

namespace {

// Returns 1 when the named object exists and carries the expected component, else 0, so the
// results can be summed. With onlyEmpty the panel keeps links it already has; otherwise its whole
// set is replaced.
template <class Screen>
int linkOne(engine::Scene& scene, const char* objectName, const ScreenLinks& links, bool onlyEmpty) {
    engine::Object* o = scene.findIncludingInactive(objectName);
    Screen* s = o ? o->getComponent<Screen>() : nullptr;
    if (!s) return 0;
    if (onlyEmpty)
        s->links.fillEmptyFrom(links);
    else
        s->links = links;
    return 1;
}

}  // namespace

int MissionScreens::Link(engine::Scene& scene, const ScreenLinks& given, bool onlyEmpty) {
    // Works on a copy, so what the dialogs add does not leak back into the caller's set.
    ScreenLinks links = given;
    if (ManageDialog* dialogs = ManageDialog::Of(scene)) dialogs->FillLinks(links);
    return linkOne<LoadingMissionGui>(scene, kLoadingMissionBox, links, onlyEmpty) +
        linkOne<WinGui>(scene, kWinBox, links, onlyEmpty) + linkOne<LostGui>(scene, kLostBox, links, onlyEmpty) +
        linkOne<PauseGui>(scene, kPauseBox, links, onlyEmpty) +
        linkOne<MissionsGui>(scene, kMissionsBox, links, onlyEmpty);
}
