// Scenes registered by name, and the switch from one to the next: immediate (at the end of the
// frame) or in the background, with its building spread over frames and its activation held
// until the caller allows it. Owned by Engine; exactly one scene is current.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneHost;
class Scene;

// The caller's view of a background load: progress climbs to 0.9 while building, stays there while
// activation is held, and is 1 once the scene is current.
class SceneLoad {
public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool allowActivation = true;
    const std::string& sceneName() const { return m_name; }

private:
    friend class SceneManager;
    std::string m_name;
    float m_progress = 0.0f;
    bool m_done = false;
};

class SceneManager {
public:
    // A stage is one slice of a scene's building; a background load runs one stage per frame.
    using Stage = std::function<void(Scene&)>;

    explicit SceneManager(SceneHost& host);
    ~SceneManager();

    void add(std::string name, std::vector<Stage> stages);
    void add(std::string name, Stage build) { add(std::move(name), std::vector<Stage>{std::move(build)}); }
    // Another name for a registered scene ("Menu" for "menu").
    void addAlias(std::string alias, std::string target);
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;

    // Replaces the current scene at the end of this frame (now if there is none). False and a log
    // line for an unknown name.
    bool load(std::string_view name);
    // Starts building in the background; null for an unknown name.
    std::shared_ptr<SceneLoad> loadAsync(std::string_view name);
    // Drops the background load, if any, before anything in it woke: a player who backs out of a
    // held load must not be carried into that scene by a later frame.
    void cancelAsync();

    Scene* current() const { return m_current.get(); }
    // Engine hooks: one building stage per frame, then pending switches.
    void endOfFrame();
    void unloadAll();

private:
    struct Def {
        std::vector<Stage> stages;
    };
    const Def* resolve(std::string_view name, std::string* canonical) const;
    void switchTo(const std::string& name, const Def& def);
    void dropBackground();

    SceneHost& m_host;
    std::map<std::string, Def, std::less<>> m_defs;
    std::map<std::string, std::string, std::less<>> m_aliases;
    std::unique_ptr<Scene> m_current;
    std::string m_pendingImmediate;

    struct Background {
        std::shared_ptr<SceneLoad> load;
        const Def* def = nullptr;
        std::unique_ptr<Scene> scene;
        std::unique_ptr<class SceneBatchHolder> batch;
        size_t nextStage = 0;
    };
    std::unique_ptr<Background> m_background;
};

}  // namespace engine
