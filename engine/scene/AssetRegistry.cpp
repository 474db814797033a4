/*
 * Keeps builder functions by name and runs one on request to create an asset's objects in a scene.
 * The short instantiate() forwards to the posed one with the origin and no rotation.
 */
#include "engine/scene/AssetRegistry.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

void AssetRegistry::add(std::string name, Builder builder) {
    // The lookup has to come before the name is moved into the map.
    if (m_builders.count(name)) logf(LogLevel::Warning, "asset '{}' registered twice; the later one wins", name);
    m_builders[std::move(name)] = std::move(builder);
}

bool AssetRegistry::has(std::string_view name) const { return m_builders.find(name) != m_builders.end(); }

std::vector<std::string> AssetRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, b] : m_builders) out.push_back(name);
    return out;
}

Object* AssetRegistry::instantiate(Scene& scene, std::string_view name) const {
    return instantiate(scene, name, glm::vec3(0.0f), quat::identity());
}

Object* AssetRegistry::instantiate(Scene& scene, std::string_view name, const glm::vec3& position,
                                   const quat::Quat& rotation) const {
    auto it = m_builders.find(name);
    if (it == m_builders.end()) {
        logf(LogLevel::Warning, "asset '{}' is not packaged; nothing created", name);
        return nullptr;
    }
    // Held until the function returns, so the batch is still open while the root gets its pose.
    // That pose replaces any position and rotation the builder gave the root; its scale is kept.
    Scene::Batch batch(scene);
    Object& root = it->second(scene);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    return &root;
}

}  // namespace engine
