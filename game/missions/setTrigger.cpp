/*
 * Passes a traffic car's entry on to the mission manager and, if TrafficTouched returns true,
 * switches the collider off so that further contacts are not reported; enabling the component arms
 * it again.
 */
#include "game/missions/setTrigger.h"

#include "game/core/Config.h"
#include "game/missions/MissionSession.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"

void setTrigger::onEnable() {
    if (auto* c = object().getComponent<engine::physics::Collider>()) c->setEnabled(true);
    Config.isTriggerCar = false;
}

void setTrigger::onTriggerEnter(engine::Object& other) {
    if (!other.compareTag("TrafficCar")) return;
    MissionSession* mm = Config.myMissionManager.get();
    if (!mm || !mm->TrafficTouched()) return;
    if (auto* c = object().getComponent<engine::physics::Collider>()) c->setEnabled(false);
}
