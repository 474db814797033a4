// A list of parameterless handlers, each subscribed by an owner (the subscribing component): the
// car layer's drift and crash notifications. Removing takes off that owner's subscription; a
// handler may subscribe or unsubscribe anyone while the list is being notified.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

class NotificationList {
public:
    // One subscription per owner: subscribing again replaces the handler.
    void add(const void* owner, std::function<void()> handler) {
        remove(owner);
        m_entries.push_back({owner, std::move(handler)});
    }
    void remove(const void* owner) {
        std::erase_if(m_entries, [owner](const Entry& e) { return e.owner == owner; });
    }
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }
    void notify() const {
        const std::vector<Entry> copy = m_entries;
        for (const Entry& e : copy) {
            if (e.handler) e.handler();
        }
    }

private:
    struct Entry {
        const void* owner;
        std::function<void()> handler;
    };
    std::vector<Entry> m_entries;
};
