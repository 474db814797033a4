// Base of every behaviour: the callbacks of the engine's frame and the scheduled calls and
// timed sequences it owns. Lives on an Object, which owns it; reach the engine through
// object(), scene() and engine(), never through globals.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Collision.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class Object;
class Scene;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Callbacks, in the order the engine calls them. See Engine.h for the frame order.
    // The four per-frame defaults tell the scene that this component has nothing to do in that
    // pass, and it is no longer called for it (a city of props pays nothing per frame): an
    // override never calls them.
    virtual void onCreate() {}                              // once, when its object is first active in the scene
    virtual void onEnable() {}                              // each time it becomes enabled and active
    virtual void onStart() {}                               // once, before its first frame or physics step
    virtual void onFixedUpdate() { markIdle(kIdleFixed); }  // every physics step, after the world stepped
    virtual void onUpdate() { markIdle(kIdleUpdate); }      // every frame
    virtual void onLateUpdate() { markIdle(kIdleLate); }    // every frame, after all onUpdate and scheduled calls
    virtual void onGui() { markIdle(kIdleGui); }            // every GUI pass
    virtual void onDisable() {}                             // each time it stops being enabled and active
    virtual void onDestroy() {}                             // once, at the end of the frame it was destroyed in
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Object&) {}
    virtual void onTriggerStay(Object&) {}
    virtual void onTriggerExit(Object&) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}

    Object& object() const { return *m_object; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    // Own flag; the component runs only when this and its object's activeInHierarchy are true.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return m_destroyPending; }

    template <class T = Component>
    Handle<T> handle() {
        return Handle<T>(static_cast<T*>(this), m_life);
    }

    // Scheduled calls: `name` identifies the operation for cancelInvoke/isInvoking.
    // Delays run on scaled game time; a call never fires on a destroyed component.
    void invoke(std::string_view name, float delayS, std::function<void()> fn);
    void invokeRepeating(std::string_view name, float delayS, float repeatS, std::function<void()> fn);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;
    bool isInvoking() const;

    // Timed sequences: stop when the component is destroyed or its object is deactivated.
    SequenceId startSequence(Sequence sequence);
    void stopSequence(SequenceId id);
    void stopAllSequences();

private:
    friend class Object;
    friend class Scene;

    static constexpr std::uint8_t kIdleFixed = 1, kIdleUpdate = 2, kIdleLate = 4, kIdleGui = 8;
    void markIdle(std::uint8_t pass);

    Object* m_object = nullptr;
    LifeTokenPtr m_life = std::make_shared<LifeToken>();
    bool m_enabled = true;
    bool m_created = false;  // onCreate ran
    bool m_started = false;  // onStart ran
    bool m_running = false;  // last state reported through onEnable/onDisable
    bool m_destroyPending = false;
    bool m_destroyedCalled = false;
    bool m_startQueued = false;
    std::uint8_t m_idle = 0;  // kIdle* passes the component turned out not to use
};

}  // namespace engine
