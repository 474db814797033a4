#include "game/car/CarBodySmoothing.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"

#include <glm/geometric.hpp>

namespace quat = engine::quat;

void CarBodySmoothing::onStart() {
    if (engine::Object* v = object().child(kVisual)) m_visual = v->handle();
    record();
    m_prevPos = m_currPos;
    m_prevRot = m_currRot;
}

void CarBodySmoothing::record() {
    m_prevPos = m_currPos;
    m_prevRot = m_currRot;
    m_currPos = transform().position();
    m_currRot = transform().rotation();
    // A teleport (put back on course, placed at a spot) cuts instead of sweeping across the city.
    if (glm::distance(m_prevPos, m_currPos) > 25.0f) {
        m_prevPos = m_currPos;
        m_prevRot = m_currRot;
    }
}

void CarBodySmoothing::onFixedUpdate() { record(); }

void CarBodySmoothing::onLateUpdate() {
    engine::Object* v = m_visual.get();
    if (!v) return;
    // The root may have been moved by game code since the last step: then show it where it is.
    if (transform().position() != m_currPos) {
        v->transform().setLocalPosition(glm::vec3(0.0f));
        v->transform().setLocalRotation(quat::identity());
        return;
    }
    const float a = engine::mathf::clamp01(engine().time().interpolationAlpha());
    v->transform().setPositionAndRotation(engine::mathf::lerp(m_prevPos, m_currPos, a),
                                          quat::slerp(m_prevRot, m_currRot, a));
}
