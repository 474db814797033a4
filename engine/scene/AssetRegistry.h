// Packaged assets by name ("car/Car3", "tire/Tire2", "mission/M4-prefab"): a builder function per
// name that makes the asset's objects in a scene. Registered by content at start; instantiated by
// the game. A missing name logs and yields null, never crashes. Owned by Engine.
#pragma once

#include "engine/base/Quat.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Scene;

class AssetRegistry {
public:
    // Builds the asset under a fresh root object and returns that root.
    using Builder = std::function<Object&(Scene&)>;

    void add(std::string name, Builder builder);
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;

    // Builds the asset inside a scene batch (its scene data is set before any callback runs), places
    // the root at the pose, and returns it; null with a log line when the name is unknown.
    Object* instantiate(Scene& scene, std::string_view name) const;
    Object* instantiate(Scene& scene, std::string_view name, const glm::vec3& position,
                        const quat::Quat& rotation) const;

private:
    std::map<std::string, Builder, std::less<>> m_builders;
};

}  // namespace engine
