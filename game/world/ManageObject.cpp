/*
 * Gathers handles to four kinds of scenery marker at creation, then on a refresh pulse sets each
 * marker's object active or inactive by its distance from the reference. The lists are not
 * refilled later, so ownerOf skips entries whose marker has gone.
 */
#include "game/world/ManageObject.h"

#include "game/core/Config.h"
#include "game/core/Utils.h"
#include "game/world/DistanceObject.h"
#include "game/world/DistanceObjectMini.h"
#include "game/world/DistanceObjectMission.h"
#include "game/world/DistanceObjectTrack.h"

#include "engine/base/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace {

template <class T>
void collect(engine::Scene& s, std::vector<engine::Handle<T>>& out) {
    for (T* t : s.findObjectsOfType<T>()) out.push_back(t->template handle<T>());
}

// Hidden objects keep their markers; the pulse must still reach them to show them again.
template <class T>
engine::Object* ownerOf(const engine::Handle<T>& h) {
    T* t = h.get();
    return t && !t->destroyed() ? &t->object() : nullptr;
}

}  // namespace

void ManageObject::onCreate() {
    engine::Scene& s = scene();
    if (!reference) {
        if (engine::Object* o = s.findIncludingInactive(kReference))
            reference = o->handle();
        else
            engine::log(engine::LogLevel::Warning, "scenery switching: no \"Main Camera\"; nothing is switched");
    }
    collect(s, allObjects);
    collect(s, allMini);
    collect(s, allTrack);
    collect(s, allMission);
}

void ManageObject::onUpdate() {
    if (!Config.refreshObjectQuality) return;
    engine::Object* ref = reference.get();
    if (!ref) return;
    const glm::vec3 at = ref->transform().position();
    auto within = [&](engine::Object& o, float limit) { return Utils::DistanceFast(o.transform().position(), at) <= limit; };
    for (auto& h : allObjects) {
        if (engine::Object* o = ownerOf(h)) o->setActive(within(*o, Config.ObjectDistance));
    }
    for (auto& h : allMini) {
        // These markers get a third of the range: with ObjectDistance 500 they show up to about
        // 166.7.
        if (engine::Object* o = ownerOf(h)) o->setActive(within(*o, Config.ObjectDistance / 3.0f));
    }
    for (auto& h : allTrack) {
        if (engine::Object* o = ownerOf(h)) o->setActive(within(*o, h.get()->DistanceMax));
    }
    // During a mission step the mission markers keep whatever state they have, neither shown nor
    // hidden here. The return must stay below the other three loops, which run either way.
    if (Config.MissionStep != ConfigState::mstepNone) return;
    for (auto& h : allMission) {
        if (engine::Object* o = ownerOf(h)) o->setActive(within(*o, Config.ObjectDistance));
    }
}
