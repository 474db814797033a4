// The parent of a course's numbered nodes ("1", "2", ...) in a mission scenery. The nodes below it
// are stored numbered, linked and turned towards their next node. Scene data only.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

class TrackPath : public engine::Component {
public:
    glm::vec4 pathColor{1.0f, 0.5f, 0.0f, 1.0f};  // the course's colour in debug drawings
};
