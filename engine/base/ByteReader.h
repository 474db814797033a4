// Reads back what ByteWriter wrote. Every read checks the bytes left: a short or damaged buffer
// makes ok() false and the rest of the reads give nothing, never a read past the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    template <class T>
    bool get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!take(sizeof(T))) return false;
        std::memcpy(&value, m_data + m_pos - sizeof(T), sizeof(T));
        return true;
    }
    // At most maxCount elements: a damaged count must not ask for gigabytes.
    template <class T>
    bool getArray(std::vector<T>& values, std::uint64_t maxCount = 1ull << 28) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::uint64_t n = 0;
        if (!get(n)) return false;
        if (n > maxCount || n > (m_size - m_pos) / sizeof(T)) return fail();
        values.resize(static_cast<std::size_t>(n));
        if (n) std::memcpy(values.data(), m_data + m_pos, static_cast<std::size_t>(n) * sizeof(T));
        m_pos += static_cast<std::size_t>(n) * sizeof(T);
        return true;
    }
    bool getString(std::string& s) {
        std::uint64_t n = 0;
        if (!get(n)) return false;
        if (n > m_size - m_pos) return fail();
        s.assign(reinterpret_cast<const char*>(m_data + m_pos), static_cast<std::size_t>(n));
        m_pos += static_cast<std::size_t>(n);
        return true;
    }

    bool ok() const { return m_ok; }
    // Everything read and nothing left over: what a complete file looks like.
    bool done() const { return m_ok && m_pos == m_size; }

private:
    bool take(std::size_t n) {
        if (!m_ok || n > m_size - m_pos) return fail();
        m_pos += n;
        return true;
    }
    bool fail() {
        m_ok = false;
        m_pos = m_size;
        return false;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

}  // namespace engine
