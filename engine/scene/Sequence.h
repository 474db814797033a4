// Timed sequences as C++20 coroutines: a component writes
//     Sequence fadeIn() { co_await WaitSeconds{1.0f}; ...; co_await WaitUntil{[&]{ return done; }}; }
// and starts it with Component::startSequence(fadeIn()). The SequenceRunner resumes it once per frame
// after the scheduled calls; seconds are scaled game time (time scale 0 freezes them).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

template <class Condition>
struct WaitUntil;

struct SequenceId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SequenceId&) const = default;
};

// What a suspended sequence waits for; the runner checks it every frame.
struct SequenceWait {
    enum class Kind { None,
                      Seconds,
                      RealSeconds,
                      Frames,
                      Until };
    Kind kind = Kind::None;
    double remaining = 0.0;  // seconds, or frames
    std::function<bool()> until;
};

class Sequence {
public:
    struct promise_type {
        SequenceWait wait;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }  // no exceptions in game logic

        template <class Condition>
        std::suspend_always await_transform(WaitUntil<Condition>&& w);
        template <class Condition>
        std::suspend_always await_transform(WaitUntil<Condition>& w);
        template <class Awaitable>
        Awaitable&& await_transform(Awaitable&& a) noexcept {
            return std::forward<Awaitable>(a);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : m_handle(h) {}
    Sequence(Sequence&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    // Hands the coroutine over to the runner.
    Handle release() { return std::exchange(m_handle, {}); }
    bool valid() const { return static_cast<bool>(m_handle); }

private:
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

namespace detail {
template <class Fill>
struct WaitAwaiter {
    Fill fill;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) { fill(h.promise().wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled game time (0 waits one frame).
struct WaitSeconds {
    float seconds;
    auto operator co_await() const {
        double s = seconds;
        return detail::WaitAwaiter{[s](SequenceWait& w) { w = {SequenceWait::Kind::Seconds, s, {}}; }};
    }
};

// Waits seconds of unscaled time: runs on while the game is paused.
struct WaitRealSeconds {
    float seconds;
    auto operator co_await() const {
        double s = seconds;
        return detail::WaitAwaiter{[s](SequenceWait& w) { w = {SequenceWait::Kind::RealSeconds, s, {}}; }};
    }
};

// Waits this many frames (at least one).
struct WaitFrames {
    int frames = 1;
    auto operator co_await() const {
        double n = frames < 1 ? 1 : frames;
        return detail::WaitAwaiter{[n](SequenceWait& w) { w = {SequenceWait::Kind::Frames, n, {}}; }};
    }
};

// Waits until the condition holds; checked once per frame, first on the next frame.
//     co_await WaitUntil{[&] { return done; }};
// GCC 12 destroys the temporaries of a co_await expression twice, so a condition that owns what it
// captures (a shared pointer, a string) must be named before it is awaited:
//     WaitUntil ready{[request] { return request->finished(); }};
//     co_await ready;
// Awaiting such a condition as a temporary does not compile.
template <class Condition>
struct WaitUntil {
    Condition condition;
};

template <class Condition>
std::suspend_always Sequence::promise_type::await_transform(WaitUntil<Condition>&& w) {
    static_assert(std::is_trivially_destructible_v<Condition>,
                  "this condition owns its captures: name the WaitUntil before awaiting it");
    wait = {SequenceWait::Kind::Until, 0.0, std::function<bool()>(w.condition)};
    return {};
}

template <class Condition>
std::suspend_always Sequence::promise_type::await_transform(WaitUntil<Condition>& w) {
    wait = {SequenceWait::Kind::Until, 0.0, std::function<bool()>(w.condition)};
    return {};
}

}  // namespace engine
