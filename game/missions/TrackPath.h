// The parent of a course's numbered nodes ("1", "2", ...) in a mission scenery. The stored course
// comes numbered, linked and turned towards each next node (Prepare does that to a raw list of
// children, as the course editor would); Check tells a course the drift track can run.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <string>

namespace engine {
class Object;
}

class TrackPath : public engine::Component {
public:
    glm::vec4 pathColor{1.0f, 0.5f, 0.0f, 1.0f};  // the course's colour in debug drawings

    // Renames the children "1", "2", ... in order, gives each a TrackNode in the path colour, links
    // every node to the ones named one higher and one lower, and turns each towards its next node
    // (the last one away from its previous node).
    static void Prepare(engine::Object& path);
    // A runnable course: a node "1", and from it a chain of TrackNodes by nextNode that ends, visits
    // every node below the path once and points back by previousNode. Otherwise false and why.
    static bool Check(const engine::Object& path, std::string* why = nullptr);
};
