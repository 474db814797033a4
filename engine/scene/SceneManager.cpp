#include "engine/scene/SceneManager.h"

#include "engine/scene/SceneHost.h"
#include "engine/base/Log.h"
#include "engine/base/StartTrace.h"
#include "engine/scene/Scene.h"

#include <malloc.h>

namespace engine {

// Keeps a background scene's batch open across frames, so nothing in it wakes before activation.
class SceneBatchHolder {
public:
    explicit SceneBatchHolder(Scene& s) : batch(s) {}
    Scene::Batch batch;
};

namespace {

// A scene's build frees much of what it made on the way (merged geometry, scratch buffers), some
// of it on the heaps of the threads that worked ahead, where the main thread's later allocations
// never reuse it. Handing it back keeps a drive's footprint at what the scene holds.
void giveBackFreedMemory() { malloc_trim(0); }

}  // namespace

SceneManager::SceneManager(SceneHost& host) : m_host(host) {}

SceneManager::~SceneManager() { unloadAll(); }

void SceneManager::add(std::string name, std::vector<Stage> stages) {
    m_defs[std::move(name)] = Def{std::move(stages)};
}

void SceneManager::addAlias(std::string alias, std::string target) { m_aliases[std::move(alias)] = std::move(target); }

const SceneManager::Def* SceneManager::resolve(std::string_view name, std::string* canonical) const {
    std::string_view target = name;
    if (auto a = m_aliases.find(name); a != m_aliases.end()) target = a->second;
    auto it = m_defs.find(target);
    if (it == m_defs.end()) return nullptr;
    if (canonical) *canonical = it->first;
    return &it->second;
}

bool SceneManager::has(std::string_view name) const { return resolve(name, nullptr) != nullptr; }

std::vector<std::string> SceneManager::names() const {
    std::vector<std::string> out;
    for (const auto& [n, d] : m_defs) out.push_back(n);
    for (const auto& [n, t] : m_aliases) out.push_back(n);
    return out;
}

void SceneManager::switchTo(const std::string& name, const Def& def) {
    // The old scene goes first: its onDestroy must not see the new scene's objects.
    if (m_current) {
        m_host.sceneUnloading(*m_current);
        m_current.reset();
    }
    m_current = std::make_unique<Scene>(m_host, name);
    m_host.prepareScene(*m_current);
    m_host.sceneActivated(*m_current);
    {
        Scene::Batch batch(*m_current);
        for (size_t i = 0; i < def.stages.size(); ++i) {
            def.stages[i](*m_current);
            StartTrace::mark(fmt::format("scene '{}' stage {} of {}", name, i + 1, def.stages.size()));
        }
        // Leaving the batch wakes the whole scene in creation order.
    }
    giveBackFreedMemory();
    StartTrace::mark(fmt::format("scene '{}' woken", name));
}

void SceneManager::dropBackground() {
    if (!m_background) return;
    // Nothing in it has woken; tear it down before its batch closes so that nothing does.
    m_background->scene->teardown();
    m_background.reset();
}

bool SceneManager::load(std::string_view name) {
    std::string canonical;
    const Def* def = resolve(name, &canonical);
    if (!def) {
        logf(LogLevel::Error, "scene '{}' is not registered", name);
        return false;
    }
    if (!m_current) {
        switchTo(canonical, *def);
        return true;
    }
    m_pendingImmediate = canonical;
    return true;
}

std::shared_ptr<SceneLoad> SceneManager::loadAsync(std::string_view name) {
    std::string canonical;
    const Def* def = resolve(name, &canonical);
    if (!def) {
        logf(LogLevel::Error, "scene '{}' is not registered", name);
        return nullptr;
    }
    if (m_background) {
        logf(LogLevel::Warning, "scene '{}': a background load of '{}' is already running; it is dropped", name,
             m_background->load->sceneName());
        dropBackground();
    }
    auto bg = std::make_unique<Background>();
    bg->load = std::make_shared<SceneLoad>();
    bg->load->m_name = canonical;
    bg->def = def;
    bg->scene = std::make_unique<Scene>(m_host, canonical);
    m_host.prepareScene(*bg->scene);
    bg->batch = std::make_unique<SceneBatchHolder>(*bg->scene);
    m_background = std::move(bg);
    return m_background->load;
}

void SceneManager::cancelAsync() { dropBackground(); }

void SceneManager::endOfFrame() {
    if (!m_pendingImmediate.empty()) {
        std::string name = std::exchange(m_pendingImmediate, {});
        if (const Def* def = resolve(name, nullptr)) switchTo(name, *def);
        return;
    }
    if (!m_background) return;
    Background& bg = *m_background;
    size_t total = bg.def->stages.size();
    if (bg.nextStage < total) {
        bg.def->stages[bg.nextStage++](*bg.scene);
        StartTrace::mark(fmt::format("scene '{}' stage {} of {} (background)", bg.load->sceneName(), bg.nextStage, total));
        bg.load->m_progress = 0.9f * static_cast<float>(bg.nextStage) / static_cast<float>(total);
        return;
    }
    bg.load->m_progress = 0.9f;
    if (!bg.load->allowActivation) return;
    std::unique_ptr<Background> done = std::move(m_background);
    if (m_current) {
        m_host.sceneUnloading(*m_current);
        m_current.reset();
    }
    m_current = std::move(done->scene);
    m_host.sceneActivated(*m_current);
    done->batch.reset();  // wakes the scene
    giveBackFreedMemory();
    StartTrace::mark(fmt::format("scene '{}' woken", m_current->name()));
    done->load->m_progress = 1.0f;
    done->load->m_done = true;
}

void SceneManager::unloadAll() {
    dropBackground();
    if (m_current) {
        m_host.sceneUnloading(*m_current);
        m_current.reset();
    }
}

}  // namespace engine
