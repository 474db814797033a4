/*
 * Watches a water volume for the car's colliders and acts by tag: the kTop one calls FailedWater
 * on CarPhysics, the two slip ones switch spray per side through Ombre. nbColL and nbColR count
 * the colliders on each side, so spray starts with the first and stops with the last. Entries are
 * dropped in an excepted zone or outside the driving and waiting steps, while exits on the
 * player's layer still count.
 */
#include "game/car/WaterTop.h"

#include "game/car/CarPhysics.h"
#include "game/car/MyPlayerManager.h"
#include "game/car/Ombre.h"
#include "game/car/WaterExcept.h"
#include "game/core/Config.h"
#include "game/core/Layers.h"

#include "engine/base/Log.h"
#include "engine/scene/Object.h"

void WaterTop::onCreate() {
    // A tunnel set beforehand is kept; otherwise the first child with the component is used.
    if (myTunnel) return;
    for (engine::Object* c : object().children()) {
        if (auto* e = c->getComponent<WaterExcept>()) {
            myTunnel = e->handle<WaterExcept>();
            return;
        }
    }
    engine::logf(engine::LogLevel::Warning, "water '{}': no WaterExcept child; no zone is excepted", object().name());
}

bool WaterTop::ignores(const engine::Object& other) const {
    const WaterExcept* e = myTunnel.get();
    return (e && e->exceptWater) || other.layer() != Layers::kPlayer;
}

void WaterTop::spray(bool right, bool on) {
    // Looked up on each call, so no car or no Ombre simply means no spray.
    MyPlayerManager* p = Config.MyPlayer.get();
    if (Ombre* o = p ? p->object().getComponent<Ombre>() : nullptr) o->UpdateSlipWater(right, on);
}

void WaterTop::onTriggerEnter(engine::Object& other) {
    if (Config.Step != ConfigState::stepInGame && Config.Step != ConfigState::stepInGameButNotReady) return;
    if (ignores(other)) return;
    if (other.compareTag(kTop)) {
        MyPlayerManager* p = Config.MyPlayer.get();
        if (CarPhysics* cp = p ? p->object().getComponent<CarPhysics>() : nullptr) cp->FailedWater();
    } else if (other.compareTag(kSlipLeft)) {
        if (nbColL == 0) spray(false, true);
        ++nbColL;
    } else if (other.compareTag(kSlipRight)) {
        if (nbColR == 0) spray(true, true);
        ++nbColR;
    }
}

void WaterTop::onTriggerExit(engine::Object& other) {
    // Every leave counts, also inside an excepted zone: only entries are excepted, or a side that
    // leaves the water under a bridge would keep its spray and count twice on the next entry.
    if (other.layer() != Layers::kPlayer) return;
    int* count = other.compareTag(kSlipLeft) ? &nbColL : other.compareTag(kSlipRight) ? &nbColR
                                                                                      : nullptr;
    if (!count) return;
    // An exit whose entry was dropped takes the count to -1, so it is put back to 0; otherwise the
    // next entry would find -1 and start no spray.
    if (--*count <= 0) {
        *count = 0;
        spray(count == &nbColR, false);
    }
}
