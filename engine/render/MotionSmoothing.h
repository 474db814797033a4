// Where each moving body is drawn this frame: between the poses of its last two physics steps, at
// the fraction of a step the frame has reached, so bodies moving at 50 steps a second do not judder
// on a 60 Hz screen. Gathered once per frame by the Renderer; read by the scene pass for every
// mesh on or under a body. Bodies that jumped (teleports) are drawn where they are.
#pragma once

#include <glm/mat4x4.hpp>

#include <unordered_map>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace engine::render {

class MotionSmoothing {
public:
    void gather(Scene& scene, float alpha);
    // The matrix to draw a mesh of this object with, given its world matrix.
    glm::mat4 model(const Object& object, const glm::mat4& world) const;
    int movingBodies() const { return static_cast<int>(m_corrections.size()); }

private:
    // Per body object: the drawn pose times the inverse of its simulated pose.
    std::unordered_map<const Object*, glm::mat4> m_corrections;
};

}  // namespace engine::render
