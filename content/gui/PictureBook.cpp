/*
 * Replays painted pictures by position. The constructor loads the cached pages and makes the book
 * current for its thread, next() hands them out or paints replacements, and the destructor brings
 * back the outer book and saves changes. Books on one thread must therefore close in reverse order
 * of opening.
 */
#include "content/gui/PictureBook.h"

#include "engine/base/ByteReader.h"
#include "engine/base/ByteWriter.h"

namespace content {
namespace {

thread_local PictureBook* t_open = nullptr;

}  // namespace

PictureBook::PictureBook(const engine::FileCache& cache, std::string name)
    : m_cache(cache), m_name(std::move(name)), m_outer(t_open) {
    // The painter is the code itself: this build's stamp names every picture it can make.
    const std::uint64_t stamp = engine::FileCache::buildStamp();
    // The name's hash seeds the stamp's, so either one changing gives another key.
    m_key = engine::FileCache::hash(&stamp, sizeof stamp, engine::FileCache::hash(m_name.data(), m_name.size()));
    t_open = this;
    auto bytes = m_cache.read(m_name, m_key);
    if (!bytes) return;
    engine::ByteReader in(*bytes);
    std::uint64_t count = 0;
    if (!in.get(count) || count > 4096) return;
    std::vector<Page> pages(static_cast<std::size_t>(count));
    for (Page& p : pages) {
        if (!in.get(p.width) || !in.get(p.height) || !in.getArray(p.rgba)) return;
        if (p.width <= 0 || p.height <= 0 ||
            p.rgba.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4) {
            return;
        }
    }
    // Pages are taken over only if the whole file parsed with nothing left over; otherwise the
    // book stays empty and pictures are painted.
    if (in.done()) m_pages = std::move(pages);
}

PictureBook::~PictureBook() {
    t_open = m_outer;
    // Nothing painted and each page used means the stored file already matches.
    if (!m_cache.enabled() || (m_painted == 0 && m_next == m_pages.size())) return;
    // Something was painted (or the painter made fewer pictures): the book as this build paints it.
    m_pages.resize(m_next);
    engine::ByteWriter out;
    out.put<std::uint64_t>(m_pages.size());
    for (const Page& p : m_pages) {
        out.put(p.width);
        out.put(p.height);
        out.putArray(p.rgba);
    }
    m_cache.write(m_name, m_key, out.bytes());
}

PictureBook* PictureBook::current() { return t_open; }

std::vector<std::uint8_t> PictureBook::next(int width, int height, const std::function<std::vector<std::uint8_t>()>& paint) {
    if (!m_cache.enabled()) return paint();
    const std::size_t n = m_next++;
    // A size mismatch repaints this page alone; later positions still match.
    if (n < m_pages.size() && m_pages[n].width == width && m_pages[n].height == height) return m_pages[n].rgba;
    std::vector<std::uint8_t> rgba = paint();
    ++m_painted;
    if (n >= m_pages.size()) m_pages.resize(n + 1);
    m_pages[n] = Page{width, height, rgba};
    return rgba;
}

}  // namespace content
