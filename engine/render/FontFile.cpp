/*
 * Loads each font path at most once per process, preferring a read-only mapping and falling back
 * to a copy in memory. Both outcomes are remembered under the path: a good file stays cached and
 * shared, a bad one returns null from then on. Faces are parsed on demand from the shared bytes
 * under a separate lock for each file. Text is decoded separately from UTF-8 into the codepoints
 * to look up.
 */
#include "engine/render/FontFile.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

#include <stb/stb_truetype.h>

#include <map>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::render {
namespace {

// Font files are a few MB; a bigger "font" is some other file.
constexpr std::size_t kMaxFontBytes = 64u << 20;

// Keys are the paths as given, so two spellings of one file are loaded separately.
struct OpenFonts {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const FontFile>> byPath;
    std::map<std::string, bool> failed;
};

OpenFonts& openFonts() {
    static OpenFonts fonts;
    return fonts;
}

}  // namespace

std::shared_ptr<const FontFile> FontFile::open(const std::string& path, const char* reader) {
    OpenFonts& fonts = openFonts();
    // Held through the whole load, so two threads asking for a new path cannot both map it.
    std::lock_guard<std::mutex> guard(fonts.lock);
    if (auto it = fonts.byPath.find(path); it != fonts.byPath.end()) return it->second;
    if (fonts.failed.count(path)) return nullptr;

    std::shared_ptr<FontFile> file(new FontFile());
    file->m_path = path;
    std::string why;
    // O_NONBLOCK keeps the open from hanging on a pipe with no writer; the checks below then turn
    // away anything but a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<std::uint64_t>(st.st_size) <= kMaxFontBytes) {
        void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            file->m_data = static_cast<const unsigned char*>(p);
            file->m_size = static_cast<std::size_t>(st.st_size);
            file->m_mapped = true;
        }
    }
    // A mapping outlives its descriptor, so closing here is fine in either case.
    if (fd >= 0) ::close(fd);
    if (!file->m_mapped) {
        // No mapping (an odd file system): read it whole instead.
        auto bytes = RegularFile::read(path, kMaxFontBytes);
        if (bytes && !bytes.value().empty()) {
            file->m_copy = std::move(bytes.value());
            file->m_data = file->m_copy.data();
            file->m_size = file->m_copy.size();
        } else {
            why = bytes ? std::string("it is empty") : bytes.error().message;
        }
    }
    // stb_truetype is given no length, so the size test must come before it reads the header.
    if (file->m_size < 12 || stbtt_GetNumberOfFonts(file->m_data) <= 0) {
        if (why.empty()) why = "it is not a TrueType font";
        logf(LogLevel::Warning, "{}: cannot read the font '{}' ({})", reader, path, why);
        // Remembered for the life of the process: a font put at this path later is not picked up.
        fonts.failed[path] = true;
        return nullptr;
    }
    fonts.byPath[path] = file;
    return file;
}

FontFile::~FontFile() {
    // Only a mapping needs releasing here; a copied file is freed with m_copy.
    if (m_mapped) munmap(const_cast<unsigned char*>(m_data), m_size);
}

// The returned pointer survives later growth of m_faces because each face has its own allocation.
// It reads the font's bytes, so the caller must keep the FontFile alive while using it.
const stbtt_fontinfo* FontFile::face(int index) const {
    std::lock_guard<std::mutex> guard(m_facesLock);
    for (const auto& [i, info] : m_faces) {
        if (i == index) return info.get();
    }
    const int offset = stbtt_GetFontOffsetForIndex(m_data, index);
    auto info = std::make_unique<stbtt_fontinfo>();
    if (offset < 0 || stbtt_InitFont(info.get(), m_data, offset) == 0) {
        logf(LogLevel::Warning, "font '{}' has no readable face {}", m_path, index);
        info.reset();
    }
    // A missing face is stored as null too, so it is parsed and warned about only once.
    m_faces.emplace_back(index, std::move(info));
    return m_faces.back().second.get();
}

std::vector<char32_t> FontFile::codepoints(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2
            : (c >> 4) == 14                         ? 3
            : (c >> 3) == 30                         ? 4
                                                     : 0;
        // Only one byte is skipped, so a three-byte character cut off after two bytes gives two
        // question marks.
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        // Strips the length bits from the lead byte: for C3 A9 the mask is 1F, leaving 3, and
        // adding the next six bits gives E9.
        char32_t cp = len == 1 ? c : c & (0xff >> (len + 1));
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace engine::render
