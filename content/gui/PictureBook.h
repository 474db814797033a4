// Keeps the pictures a deterministic painter makes, in the order it makes them, in one file of the
// file cache: the next start of the same build reads them back instead of painting them again.
// While a book is open on a thread, SkinPainter asks it for every picture it would paint; a
// picture the book lacks (or has at another size) is painted, and the book is written back when it
// closes. Opened by MainGuiSkin around building the skin.
#pragma once

#include "engine/store/FileCache.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content {

class PictureBook {
public:
    PictureBook(const engine::FileCache& cache, std::string name);
    ~PictureBook();
    PictureBook(const PictureBook&) = delete;
    PictureBook& operator=(const PictureBook&) = delete;

    // The open book of this thread, or null.
    static PictureBook* current();
    // The next picture's RGBA pixels, width x height: from the book, or made by paint.
    std::vector<std::uint8_t> next(int width, int height, const std::function<std::vector<std::uint8_t>()>& paint);

    std::size_t painted() const { return m_painted; }

private:
    struct Page {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };

    engine::FileCache m_cache;
    std::string m_name;
    std::uint64_t m_key = 0;
    std::vector<Page> m_pages;
    std::size_t m_next = 0;
    std::size_t m_painted = 0;
    PictureBook* m_outer = nullptr;
};

}  // namespace content
