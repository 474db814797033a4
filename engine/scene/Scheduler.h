// Scheduled calls of components: a named operation after N seconds of scaled game time, optionally
// repeating. Calls whose owner is gone are dropped, never run. Due calls run in due-time order
// (ties in the order they were scheduled); each call fires at most once per tick. Owned by Engine; components use Component::invoke.
#pragma once

#include "engine/base/Handle.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

class Scheduler {
public:
    // repeatS <= 0: once. Returns an id for tests.
    std::uint64_t schedule(const Handle<Component>& owner, std::string_view name, double delayS, double repeatS,
                           std::function<void()> fn);
    void cancel(const Component* owner, std::string_view name);
    void cancelAll(const Component* owner);
    bool pending(const Component* owner, std::string_view name) const;
    bool pending(const Component* owner) const;
    void clear();

    // Advances the scheduler's clock by scaledDt and runs everything that fell due.
    void tick(double scaledDt);
    double now() const { return m_now; }
    size_t size() const { return m_calls.size(); }

private:
    struct Call {
        Handle<Component> owner;
        const Component* ownerKey = nullptr;
        std::string name;
        double due = 0.0;
        double repeat = 0.0;
        std::function<void()> fn;
    };
    struct QueueItem {
        double due;
        std::uint64_t seq;  // schedule order breaks ties
        std::uint64_t id;
        bool operator>(const QueueItem& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };

    std::unordered_map<std::uint64_t, Call> m_calls;
    std::priority_queue<QueueItem, std::vector<QueueItem>, std::greater<>> m_queue;
    double m_now = 0.0;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_nextSeq = 1;
};

}  // namespace engine
