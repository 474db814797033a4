// A weak reference to an engine-owned thing (object or component) that knows when it is gone.
// Use it for any reference kept across frames; a raw pointer is only safe within one callback.
// The target owns a LifeToken; handles observe it.
#pragma once

#include <memory>

namespace engine {

// Lives as long as its owner; destroyed (or reset) when the owner is destroyed.
struct LifeToken {};
using LifeTokenPtr = std::shared_ptr<LifeToken>;

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target, const LifeTokenPtr& token) : m_target(target), m_token(token) {}

    template <class U>
    Handle(const Handle<U>& other) : m_target(other.m_target), m_token(other.m_token) {}

    // Null once the target has been destroyed.
    T* get() const { return m_token.expired() ? nullptr : m_target; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Handle(); }

    bool operator==(const Handle& other) const { return get() == other.get(); }

private:
    template <class U>
    friend class Handle;
    T* m_target = nullptr;
    std::weak_ptr<LifeToken> m_token;
};

}  // namespace engine
