/*
 * Each frame asks the manager for the signal of its junction and group, and switches the three
 * lamp objects only when that signal differs from the one last shown.
 */
#include "engine/traffic/TrafficLightLamp.h"

#include "engine/scene/Object.h"

namespace engine::traffic {

void TrafficLightLamp::onEnable() {
    m_shown = Signal::None;
    onUpdate();
}

void TrafficLightLamp::onUpdate() {
    const TrafficManager* m = manager.get();
    show(m ? m->signalOf(junction, group) : Signal::None);
}

void TrafficLightLamp::show(Signal s) {
    if (s == m_shown) return;
    m_shown = s;
    if (Object* o = red.get()) o->setActive(s == Signal::Red);
    if (Object* o = amber.get()) o->setActive(s == Signal::Amber);
    if (Object* o = green.get()) o->setActive(s == Signal::Green);
}

}  // namespace engine::traffic
