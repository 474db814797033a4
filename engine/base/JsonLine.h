// One JSON object, built field by field and written as a single line (the --json output).
// Keys keep their insertion order; strings are escaped; non-finite numbers become null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class JsonLine {
public:
    JsonLine& add(std::string_view key, std::string_view value);
    JsonLine& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    JsonLine& add(std::string_view key, double value);
    JsonLine& add(std::string_view key, float value) { return add(key, static_cast<double>(value)); }
    JsonLine& add(std::string_view key, std::int64_t value);
    JsonLine& add(std::string_view key, int value) { return add(key, static_cast<std::int64_t>(value)); }
    JsonLine& add(std::string_view key, bool value);
    // value is already JSON (an object or array built elsewhere).
    JsonLine& addRaw(std::string_view key, std::string_view json);

    std::string str() const { return "{" + m_body + "}"; }
    static std::string quote(std::string_view s);

private:
    void key(std::string_view k);
    std::string m_body;
};

}  // namespace engine
