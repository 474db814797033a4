// One key of the settings store with its type, its default and the values it may hold. Reading
// checks the stored value: a missing key, another type, a non-finite float or a value out of range
// reads as the default (the last two with a log line). Used through the table in SettingsKeys.h.
#pragma once

#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"

#include <climits>
#include <cmath>
#include <string>
#include <type_traits>

template <class T>
struct SettingsKey {
    std::string name;
    T def{};
    T lo{};  // inclusive range; unused for strings
    T hi{};

    T read(const engine::SettingsStore& store) const {
        using Type = engine::SettingsStore::Type;
        const Type stored = store.typeOf(name);
        if (stored == Type::None) return def;
        if (stored != expectedType()) {
            engine::logf(engine::LogLevel::Warning, "settings: '{}' holds another type; read as its default", name);
            return def;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            return store.getString(name, def);
        } else {
            T v;
            if constexpr (std::is_same_v<T, int>) {
                v = store.getInt(name, def);
            } else {
                v = store.getFloat(name, def);
                if (!std::isfinite(v)) {
                    engine::logf(engine::LogLevel::Warning, "settings: '{}' is not a finite number; read as {}", name,
                                 def);
                    return def;
                }
            }
            if (v < lo || v > hi) {
                engine::logf(engine::LogLevel::Warning, "settings: '{}' = {} is outside {}..{}; read as {}", name, v,
                             lo, hi, def);
                return def;
            }
            return v;
        }
    }

    // Writers save the store themselves, right after their writes. A non-finite float is refused.
    void write(engine::SettingsStore& store, const T& value) const {
        if constexpr (std::is_same_v<T, std::string>) {
            store.setString(name, value);
        } else if constexpr (std::is_same_v<T, int>) {
            store.setInt(name, value);
        } else {
            if (!std::isfinite(value)) {
                engine::logf(engine::LogLevel::Warning, "settings: refusing to store a non-finite '{}'", name);
                return;
            }
            store.setFloat(name, value);
        }
    }

    static constexpr engine::SettingsStore::Type expectedType() {
        if constexpr (std::is_same_v<T, int>) return engine::SettingsStore::Type::Int;
        if constexpr (std::is_same_v<T, float>) return engine::SettingsStore::Type::Float;
        return engine::SettingsStore::Type::String;
    }
};

using IntKey = SettingsKey<int>;
using FloatKey = SettingsKey<float>;
using StringKey = SettingsKey<std::string>;
