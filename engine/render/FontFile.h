// A TrueType font file mapped into memory once per process and shared by everything that reads
// it: the GUI's atlas, text painted into pictures, LED signs and the glyph check. The CJK face is
// 5 MB; mapped, only the pages that glyph lookups touch are ever read, and there is one copy.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct stbtt_fontinfo;

namespace engine::render {

class FontFile {
public:
    // The font at path, shared: the first call maps it, later calls return the same file. Null
    // (and one warning per path, saying who asked) when it cannot be read.
    static std::shared_ptr<const FontFile> open(const std::string& path, const char* reader);

    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    const std::string& path() const { return m_path; }
    // stb_truetype's view of face `index` (a .ttc holds several), null when the file has no such
    // face. Made on first use, safe from any thread.
    const stbtt_fontinfo* face(int index) const;

    // A UTF-8 line as codepoints; a broken byte reads as '?' and never past the end.
    static std::vector<char32_t> codepoints(std::string_view utf8);

private:
    FontFile() = default;

    std::string m_path;
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;              // else m_data points into m_copy
    std::vector<unsigned char> m_copy;  // where the file cannot be mapped
    mutable std::mutex m_facesLock;
    mutable std::vector<std::pair<int, std::unique_ptr<stbtt_fontinfo>>> m_faces;
};

}  // namespace engine::render
