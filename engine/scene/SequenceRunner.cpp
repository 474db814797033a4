/*
 * Drives suspended coroutines frame by frame. start() runs a sequence to its first wait and files
 * it, tick() counts waits down and resumes what is due, and compact() frees what has ended.
 * Stopping only marks an entry while a tick runs; outside one, the coroutine is destroyed at once.
 */
#include "engine/scene/SequenceRunner.h"

#include "engine/scene/Time.h"
#include "engine/scene/Component.h"

#include <algorithm>

namespace engine {

SequenceRunner::~SequenceRunner() { clear(); }

SequenceId SequenceRunner::start(const Handle<Component>& owner, Sequence sequence) {
    // A refused sequence is destroyed along with the parameter, and the caller gets the zero id.
    if (!sequence.valid() || !owner) return {};
    Entry e{SequenceId{m_nextId++}, owner, owner.get(), sequence.release(), false};
    // Runs the first stretch at once, like any call: the sequence may finish without waiting.
    e.coro.resume();
    // A sequence that finished at once still returns a nonzero id; stopping it later matches
    // nothing.
    if (e.coro.done()) {
        e.coro.destroy();
        return e.id;
    }
    SequenceId id = e.id;
    (m_ticking ? m_started : m_entries).push_back(std::move(e));
    return id;
}

void SequenceRunner::stop(SequenceId id) {
    for (auto* list : {&m_entries, &m_started}) {
        for (Entry& e : *list) {
            if (e.id == id) e.stopped = true;
        }
    }
    // During a tick the stopped sequence may be the one running, and destroying a coroutine that
    // is not suspended is undefined.
    if (!m_ticking) compact();
}

void SequenceRunner::stopAll(const Component* owner) {
    for (auto* list : {&m_entries, &m_started}) {
        for (Entry& e : *list) {
            if (e.ownerKey == owner) e.stopped = true;
        }
    }
    if (!m_ticking) compact();
}

void SequenceRunner::clear() {
    for (auto* list : {&m_entries, &m_started}) {
        for (Entry& e : *list) destroy(e);
        list->clear();
    }
}

bool SequenceRunner::ready(Entry& e, double scaledDt, double unscaledDt) {
    SequenceWait& w = e.coro.promise().wait;
    switch (w.kind) {
        case SequenceWait::Kind::None: return true;
        case SequenceWait::Kind::Seconds:
            w.remaining -= scaledDt;
            // A 0.1f wait is about 1.5e-9 s longer than five 0.02 s frames; the slack lets it end
            // on the fifth, not the sixth.
            return w.remaining <= Time::kSlackS;
        case SequenceWait::Kind::RealSeconds:
            w.remaining -= unscaledDt;
            return w.remaining <= Time::kSlackS;
        case SequenceWait::Kind::Frames:
            w.remaining -= 1.0;
            return w.remaining <= 0.0;
        case SequenceWait::Kind::Until: return !w.until || w.until();
    }
    return true;
}

void SequenceRunner::tick(double scaledDt, double unscaledDt) {
    m_ticking = true;
    // Index loop: a resumed sequence may start or stop others.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (e.stopped || !e.owner) {
            e.stopped = true;
            continue;
        }
        if (!ready(e, scaledDt, unscaledDt)) continue;
        // Cleared before resuming, so an awaitable that sets no wait resumes next frame instead of
        // inheriting the old one.
        e.coro.promise().wait = {};
        Sequence::Handle h = e.coro;
        h.resume();
        // m_entries is not resized during the tick (new ones go to m_started), so e is still valid.
        if (h.done()) m_entries[i].stopped = true;
    }
    m_ticking = false;
    // Compacting before the join also frees sequences started and stopped within this tick.
    compact();
    for (Entry& e : m_started) m_entries.push_back(std::move(e));
    m_started.clear();
}

void SequenceRunner::destroy(Entry& e) {
    if (e.coro) e.coro.destroy();
    e.coro = {};
}

void SequenceRunner::compact() {
    for (Entry& e : m_entries) {
        if (e.stopped) destroy(e);
    }
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.coro; }),
                    m_entries.end());
    for (Entry& e : m_started) {
        if (e.stopped) destroy(e);
    }
    m_started.erase(std::remove_if(m_started.begin(), m_started.end(), [](const Entry& e) { return !e.coro; }),
                    m_started.end());
}

size_t SequenceRunner::running() const { return m_entries.size() + m_started.size(); }

}  // namespace engine
