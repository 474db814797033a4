/*
 * Turns a plain list of children into a linked course, and tells whether such a course can be run.
 * Prepare works by child order alone, so that order is the driving order. Check trusts none of the
 * links: it walks nextNode from "1" and stops at the first broken rule, with the reason in why.
 */
#include "game/missions/TrackPath.h"

#include "game/missions/TrackNode.h"

#include "engine/scene/Object.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include <set>
#include <string>

void TrackPath::Prepare(engine::Object& path) {
    const glm::vec4 colour = path.getComponent<TrackPath>() ? path.getComponent<TrackPath>()->pathColor
                                                            : glm::vec4(1.0f, 0.5f, 0.0f, 1.0f);
    const auto children = path.children();
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->setName(std::to_string(i + 1));
        TrackNode* n = children[i]->getComponent<TrackNode>();
        if (!n) n = &children[i]->addComponent<TrackNode>();
        n->GizmosColor = colour;
    }
    // The ends of the list get empty handles: with three children, "1" has no previous node and
    // "3" no next one.
    for (size_t i = 0; i < children.size(); ++i) {
        TrackNode* n = children[i]->getComponent<TrackNode>();
        n->nextNode = i + 1 < children.size() ? children[i + 1]->handle() : engine::Handle<engine::Object>();
        n->previousNode = i > 0 ? children[i - 1]->handle() : engine::Handle<engine::Object>();
        engine::Transform& t = children[i]->transform();
        glm::vec3 dir{0.0f};
        if (engine::Object* next = n->nextNode.get()) {
            dir = next->transform().position() - t.position();
        } else if (engine::Object* prev = n->previousNode.get()) {
            dir = t.position() - prev->transform().position();
        }
        // Height is dropped so that a node only turns about the vertical and its passing plane
        // stands upright, even on a slope.
        dir.y = 0.0f;
        // A lone node, or two at the same spot, gives a zero direction that cannot be normalized;
        // the node then keeps its rotation.
        if (glm::dot(dir, dir) > 1e-8f) t.setRotation(engine::quat::lookRotation(glm::normalize(dir)));
    }
}

bool TrackPath::Check(const engine::Object& path, std::string* why) {
    auto fail = [why](std::string msg) {
        if (why) *why = std::move(msg);
        return false;
    };
    engine::Object* first = path.child("1");
    if (!first || !first->getComponent<TrackNode>()) return fail("no node \"1\"");
    int nodes = 0;
    for (const engine::Object* c : path.children()) nodes += c->getComponent<TrackNode>() != nullptr;
    std::set<const engine::Object*> seen;
    const engine::Object* prev = nullptr;
    for (engine::Object* o = first; o;) {
        TrackNode* n = o->getComponent<TrackNode>();
        if (!n) return fail(fmt::format("node after \"{}\" has no TrackNode", prev ? prev->name() : ""));
        if (o->parent() != &path) return fail(fmt::format("node \"{}\" is not on this course", o->name()));
        // A node met twice means a cycle; without this test the walk would never end.
        if (!seen.insert(o).second) return fail(fmt::format("the course loops back to \"{}\"", o->name()));
        if (prev && n->previousNode.get() != prev) return fail(fmt::format("node \"{}\" does not link back", o->name()));
        prev = o;
        o = n->nextNode.get();
    }
    // Each visited node is a child of this path, so the difference is what the chain left out: 3
    // visited of 5 reports 2 of 5.
    if (static_cast<int>(seen.size()) != nodes) {
        return fail(fmt::format("{} of {} nodes are not linked from \"1\"", nodes - static_cast<int>(seen.size()), nodes));
    }
    return true;
}
