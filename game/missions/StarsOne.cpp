#include "game/missions/StarsOne.h"

#include "game/core/SettingsKeys.h"
#include "game/missions/StarsMain.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <string>

void StarsOne::onStart() {
    if (!myStars) {
        engine::Object* main = scene().findIncludingInactive(StarsMain::kMainStars);
        StarsMain* s = main ? main->getComponent<StarsMain>() : object().getComponentInParent<StarsMain>();
        if (s) myStars = s->handle<StarsMain>();
    }
    Available = SettingsKeys::star(std::to_string(ID)).read(engine().store()) == 0;
    if (!Available) object().setActive(false);
}

void StarsOne::onTriggerEnter(engine::Object& other) {
    if (!Available || !IsPlayer(other)) return;
    if (StarsMain* s = myStars.get()) s->GetOneMore(*this);
}

bool StarsOne::IsPlayer(const engine::Object& other) {
    if (other.layer() == kPlayerLayer) return true;
    for (const engine::Object* o = &other; o; o = o->parent()) {
        if (o->compareTag(kPlayer) || o->name() == kPlayer) return true;
    }
    return false;
}
