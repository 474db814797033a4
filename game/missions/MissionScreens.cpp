#include "game/missions/MissionScreens.h"

#include "game/missions/LoadingMissionGui.h"
#include "game/missions/LostGui.h"
#include "game/missions/MissionsGui.h"
#include "game/missions/PauseGui.h"
#include "game/missions/WinGui.h"

#include "engine/scene/Scene.h"

namespace {

template <class Screen>
int linkOne(engine::Scene& scene, const char* objectName, const ScreenLinks& links) {
    engine::Object* o = scene.findIncludingInactive(objectName);
    Screen* s = o ? o->getComponent<Screen>() : nullptr;
    if (!s) return 0;
    s->links = links;
    return 1;
}

}  // namespace

int MissionScreens::Link(engine::Scene& scene, const ScreenLinks& links) {
    return linkOne<LoadingMissionGui>(scene, kLoadingMissionBox, links) + linkOne<WinGui>(scene, kWinBox, links) +
           linkOne<LostGui>(scene, kLostBox, links) + linkOne<PauseGui>(scene, kPauseBox, links) +
           linkOne<MissionsGui>(scene, kMissionsBox, links);
}
