/*
 * Builds the inside of a JSON object in m_body, without its braces, which str() puts around a
 * copy. Each add goes through key() for the comma, quoted name and colon, then appends its value
 * and returns the object for chaining. Repeated keys are not detected; both are written.
 */
#include "engine/base/JsonLine.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

std::string JsonLine::quote(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += fmt::format("\\u{:04x}", c);
                } else {
                    out += ch;  // UTF-8 passes through
                }
        }
    }
    out += '"';
    return out;
}

void JsonLine::key(std::string_view k) {
    // An empty body means this is the first field, which takes no comma.
    if (!m_body.empty()) m_body += ',';
    m_body += quote(k);
    m_body += ':';
}

JsonLine& JsonLine::add(std::string_view k, std::string_view value) {
    key(k);
    m_body += quote(value);
    return *this;
}

JsonLine& JsonLine::add(std::string_view k, double value) {
    key(k);
    m_body += std::isfinite(value) ? fmt::format("{}", value) : std::string("null");
    return *this;
}

JsonLine& JsonLine::add(std::string_view k, std::int64_t value) {
    key(k);
    m_body += fmt::format("{}", value);
    return *this;
}

JsonLine& JsonLine::add(std::string_view k, bool value) {
    key(k);
    m_body += value ? "true" : "false";
    return *this;
}

// The text goes in unquoted and unchecked, so malformed input breaks the whole line.
JsonLine& JsonLine::addRaw(std::string_view k, std::string_view json) {
    key(k);
    m_body += json;
    return *this;
}

}  // namespace engine
