// The events a run reports ("launch", "lap", "result", the final summary): printed one JSON
// object per line on stdout when --json is on, and kept in memory for tests. Owned by Engine.
#pragma once

#include "engine/base/JsonLine.h"

#include <deque>
#include <string>
#include <string_view>

namespace engine {

class EventLog {
public:
    void setPrint(bool print) { m_print = print; }
    bool printing() const { return m_print; }
    // Adds "event" and the game time "t" in front of the fields.
    void emit(std::string_view event, double gameTimeS, const JsonLine& fields = {});
    // The last events (at most kKeep), oldest first, as JSON lines.
    const std::deque<std::string>& recent() const { return m_recent; }
    void clear() { m_recent.clear(); }
    static constexpr size_t kKeep = 1024;

private:
    bool m_print = false;
    std::deque<std::string> m_recent;
};

}  // namespace engine
