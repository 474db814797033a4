/*
 * Makes one star collectable by the player's car. onStart() finds the collector if none has
 * claimed the star and hides it when the store says it was taken; onTriggerEnter() then hands it
 * to the collector, which does the paying and hiding.
 */
#include "game/missions/StarsOne.h"

#include "game/core/Layers.h"
#include "game/core/SettingsKeys.h"
#include "game/missions/StarCollector.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <string>

void StarsOne::onStart() {
    if (!myStars) {
        engine::Object* main = scene().findIncludingInactive(StarCollector::kMainStars);
        // The parents are searched only when there is no "MainStars" object at all.
        StarCollector* s = main ? main->getComponent<StarCollector>() : object().getComponentInParent<StarCollector>();
        if (s) myStars = s->handle<StarCollector>();
    }
    Available = SettingsKeys::star(std::to_string(ID)).read(engine().store()) == 0;
    if (!Available) object().setActive(false);
}

void StarsOne::onTriggerEnter(engine::Object& other) {
    if (!Available || !IsPlayer(other)) return;
    // Available is not changed here: GetOneMore() clears it, and without a collector the star
    // simply stays.
    if (StarCollector* s = myStars.get()) s->GetOneMore(*this);
}

// The layer is tested on the touching object alone, then tag and name on it and each ancestor, so
// a collider deep inside the car still counts.
bool StarsOne::IsPlayer(const engine::Object& other) {
    if (other.layer() == Layers::kPlayer) return true;
    for (const engine::Object* o = &other; o; o = o->parent()) {
        if (o->compareTag(kPlayer) || o->name() == kPlayer) return true;
    }
    return false;
}
