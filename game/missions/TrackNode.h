// One node of a course: its neighbours along the course. The node's forward axis points at its
// next node (the last node faces away from its previous one); passing tests rely on it.
// Scene data only.
#pragma once

#include "engine/app/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

#include <glm/vec4.hpp>

class TrackNode : public engine::Component {
public:
    engine::Handle<engine::Object> nextNode;      // none on the last node
    engine::Handle<engine::Object> previousNode;  // none on the first node
    glm::vec4 GizmosColor{1.0f};
};
