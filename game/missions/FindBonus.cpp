#include "game/missions/FindBonus.h"

#include "engine/scene/Object.h"

void FindBonus::onCreate() {
    invoke("Remove", kLifeS, [this] { object().destroy(); });
}
