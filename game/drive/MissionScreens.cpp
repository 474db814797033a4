/*
 * Completes one set of screen links with the operations of the scene's dialog switcher, when there
 * is one, and copies it to five mission screens, each found through the name of its object.
 */
#include "game/drive/MissionScreens.h"

#include "game/drive/LoadingMissionGui.h"
#include "game/drive/LostGui.h"
#include "game/drive/MissionsGui.h"
#include "game/drive/PauseGui.h"
#include "game/drive/WinGui.h"
#include "game/drive/DialogSwitch.h"

#include "engine/scene/Scene.h"

namespace {

// An absent object or component counts as 0, so a scene with only some of the screens still links
// those it has.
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
    // FillLinks works on this copy, because the caller's set is const.
    ScreenLinks links = given;
    engine::Object* switcher = scene.findIncludingInactive(DialogSwitch::kObjectName);
    if (DialogSwitch* dialogs = switcher ? switcher->getComponent<DialogSwitch>() : nullptr) dialogs->FillLinks(links);
    return linkOne<LoadingMissionGui>(scene, kLoadingMissionBox, links, onlyEmpty) +
        linkOne<WinGui>(scene, kWinBox, links, onlyEmpty) + linkOne<LostGui>(scene, kLostBox, links, onlyEmpty) +
        linkOne<PauseGui>(scene, kPauseBox, links, onlyEmpty) +
        linkOne<MissionsGui>(scene, kMissionsBox, links, onlyEmpty);
}
