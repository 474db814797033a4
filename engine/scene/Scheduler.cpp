#include "engine/scene/Scheduler.h"

#include "engine/scene/Time.h"
#include "engine/scene/Component.h"

namespace engine {

std::uint64_t Scheduler::schedule(const Handle<Component>& owner, std::string_view name, double delayS,
                                  double repeatS, std::function<void()> fn) {
    if (!owner || !fn) return 0;
    if (repeatS > 0.0 && repeatS < 1e-3) repeatS = 1e-3;
    std::uint64_t id = m_nextId++;
    double due = m_now + (delayS > 0.0 ? delayS : 0.0);
    m_calls.emplace(id, Call{owner, owner.get(), std::string(name), due, repeatS, std::move(fn)});
    m_queue.push({due, m_nextSeq++, id});
    return id;
}

void Scheduler::cancel(const Component* owner, std::string_view name) {
    std::erase_if(m_calls, [&](const auto& kv) { return kv.second.ownerKey == owner && kv.second.name == name; });
}

void Scheduler::cancelAll(const Component* owner) {
    std::erase_if(m_calls, [&](const auto& kv) { return kv.second.ownerKey == owner; });
}

bool Scheduler::pending(const Component* owner, std::string_view name) const {
    for (const auto& [id, c] : m_calls) {
        if (c.ownerKey == owner && c.name == name && c.owner) return true;
    }
    return false;
}

bool Scheduler::pending(const Component* owner) const {
    for (const auto& [id, c] : m_calls) {
        if (c.ownerKey == owner && c.owner) return true;
    }
    return false;
}

void Scheduler::clear() {
    m_calls.clear();
    m_queue = {};
}

void Scheduler::tick(double scaledDt) {
    m_now += scaledDt;
    // Calls scheduled (or repeated) during this tick wait for the next one: each fires at most once
    // per frame, and a call that reschedules itself with no delay cannot spin.
    const std::uint64_t seqLimit = m_nextSeq;
    std::vector<QueueItem> deferred;
    while (!m_queue.empty() && m_queue.top().due <= m_now + Time::kSlackS) {
        QueueItem item = m_queue.top();
        m_queue.pop();
        if (item.seq >= seqLimit) {
            deferred.push_back(item);
            continue;
        }
        auto it = m_calls.find(item.id);
        if (it == m_calls.end()) continue;  // cancelled
        if (!it->second.owner) {
            m_calls.erase(it);
            continue;
        }
        // Copy out: the call may cancel or schedule others, which rehashes the map.
        std::function<void()> fn = it->second.fn;
        if (it->second.repeat > 0.0) {
            it->second.due = item.due + it->second.repeat;
            m_queue.push({it->second.due, m_nextSeq++, item.id});
        } else {
            m_calls.erase(it);
        }
        fn();
    }
    for (const QueueItem& item : deferred) m_queue.push(item);
    // Occasional sweep so calls of destroyed owners do not pile up in the queue.
    if (m_queue.size() > 64 && m_queue.size() > 4 * m_calls.size()) {
        std::priority_queue<QueueItem, std::vector<QueueItem>, std::greater<>> fresh;
        while (!m_queue.empty()) {
            if (m_calls.count(m_queue.top().id)) fresh.push(m_queue.top());
            m_queue.pop();
        }
        m_queue = std::move(fresh);
    }
}

}  // namespace engine
