/*
 * Connects a component to its surroundings: timed work goes to the scheduler and sequence runner
 * of the scene's host, tagged with this component so it can be cancelled by owner. Almost
 * everything reaches through m_object, which Object::attach() sets, so these calls do not belong
 * in a constructor.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Scheduler.h"
#include "engine/scene/SequenceRunner.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform& Component::transform() const { return m_object->transform(); }
Scene& Component::scene() const { return m_object->scene(); }
Engine& Component::engine() const { return m_object->scene().engine(); }

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The new flag is stored first, because the scene is handed only the component.
    scene().refreshComponent(*this);
}

void Component::markIdle(std::uint8_t pass) {
    // Each pass bit raises the scene's pass version once: idle in update and GUI gives m_idle 2 |
    // 8 = 10 and two raises, however often the defaults run.
    if (m_idle & pass) return;
    m_idle |= pass;
    if (m_object) ++m_object->scene().m_passVersion;
}

bool Component::isActiveAndEnabled() const { return m_running && !m_destroyPending; }

void Component::invoke(std::string_view name, float delayS, std::function<void()> fn) {
    if (m_destroyPending) return;
    // A repeat interval of 0 makes this the single-shot form of invokeRepeating().
    scene().host().scheduler().schedule(handle(), name, delayS, 0.0, std::move(fn));
}

void Component::invokeRepeating(std::string_view name, float delayS, float repeatS, std::function<void()> fn) {
    if (m_destroyPending) return;
    scene().host().scheduler().schedule(handle(), name, delayS, repeatS, std::move(fn));
}

void Component::cancelInvoke(std::string_view name) { scene().host().scheduler().cancel(this, name); }
void Component::cancelInvoke() { scene().host().scheduler().cancelAll(this); }
bool Component::isInvoking(std::string_view name) const { return scene().host().scheduler().pending(this, name); }
bool Component::isInvoking() const { return scene().host().scheduler().pending(this); }

SequenceId Component::startSequence(Sequence sequence) {
    // A refused start returns a default id. The object's activity counts here, not the component's
    // own enabled flag.
    if (m_destroyPending || !m_object->activeInHierarchy()) return {};
    return scene().host().sequences().start(handle(), std::move(sequence));
}

void Component::stopSequence(SequenceId id) { scene().host().sequences().stop(id); }
void Component::stopAllSequences() { scene().host().sequences().stopAll(this); }

}  // namespace engine
