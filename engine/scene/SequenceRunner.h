// Owns the running timed sequences of all components and resumes them once per frame.
// A sequence ends when its coroutine returns, when stopped, or when its owner goes away.
// Owned by Engine.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"

#include <vector>

namespace engine {

class Component;

class SequenceRunner {
public:
    SequenceRunner() = default;
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // Runs the sequence at once up to its first wait, then keeps it.
    SequenceId start(const Handle<Component>& owner, Sequence sequence);
    void stop(SequenceId id);
    void stopAll(const Component* owner);
    void clear();

    // One frame: scaledDt and unscaledDt in seconds.
    void tick(double scaledDt, double unscaledDt);
    size_t running() const;

private:
    struct Entry {
        SequenceId id;
        Handle<Component> owner;
        const Component* ownerKey = nullptr;
        Sequence::Handle coro;
        bool stopped = false;
    };
    static bool ready(Entry& e, double scaledDt, double unscaledDt);
    void destroy(Entry& e);
    void compact();

    std::vector<Entry> m_entries;
    std::vector<Entry> m_started;  // started during tick; joined after it
    std::uint64_t m_nextId = 1;
    bool m_ticking = false;
};

}  // namespace engine
