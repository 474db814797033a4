/*
 * Builds one JSON line per event, prints it when printing is on, and keeps it in a bounded queue
 * either way.
 */
#include "engine/app/EventLog.h"

#include <fmt/format.h>

#include <cstdio>

namespace engine {

void EventLog::emit(std::string_view event, double gameTimeS, const JsonLine& fields) {
    std::string body = fields.str();
    std::string line = "{\"event\":" + JsonLine::quote(event) + fmt::format(",\"t\":{:.3f}", gameTimeS);
    // Drops the body's own braces so its fields join this object; a bare {} adds nothing, not even
    // a comma.
    if (body.size() > 2) line += "," + body.substr(1, body.size() - 2);
    line += "}";
    if (m_print) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    m_recent.push_back(std::move(line));
    if (m_recent.size() > kKeep) m_recent.pop_front();
}

}  // namespace engine
