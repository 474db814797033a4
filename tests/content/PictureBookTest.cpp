// The skin's pictures from the file cache: a start that reads the book shows the very pictures a
// start that paints them shows, paints nothing, and a picture the book lacks is painted and kept.
#include "content/gui/PictureBook.h"

#include "content/gui/MainGuiSkin.h"
#include "engine/ui/GuiSkin.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace content {
namespace {

namespace fs = std::filesystem;

// Runs a picture book over a file cache in a temporary directory of its own, opening it again
// under the same name to stand for a later start. Pictures are asked for in a fixed order, each
// with a size and a painter to fall back on, and counting the painter calls shows which came from
// the cache. The second test does the same with the whole skin, comparing it with one built while
// no book is open.
class PictureBookTest : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantorra-book-XXXXXX";
        // mkdtemp writes the unique name over the X's, so the template has to be a writable array.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

// Four bytes a pixel, all of one value: solid(4, 4, 10) is 64 bytes of 10.
std::vector<std::uint8_t> solid(int w, int h, std::uint8_t v) { return std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, v); }

TEST_F(PictureBookTest, ServesPicturesInOrderAndPaintsOnlyWhatItLacks) {
    const engine::FileCache cache(dir);
    int paints = 0;
    auto painter = [&](int w, int h, std::uint8_t v) {
        // The size and value are copied because they end with the outer call; the counter is
        // shared by reference so every painter adds to the same total.
        return [&paints, w, h, v] {
            ++paints;
            return solid(w, h, v);
        };
    };
    {
        // The block closes the book before the next one opens on the same name, and current() is
        // null again after it.
        PictureBook book(cache, "book");
        EXPECT_EQ(PictureBook::current(), &book);
        EXPECT_EQ(book.next(4, 4, painter(4, 4, 10)), solid(4, 4, 10));
        EXPECT_EQ(book.next(2, 8, painter(2, 8, 20)), solid(2, 8, 20));
    }
    EXPECT_EQ(PictureBook::current(), nullptr);
    EXPECT_EQ(paints, 2);
    {
        PictureBook book(cache, "book");
        // The painter offers 99 where the first run kept 10, so a repaint would show in the bytes
        // as well as in the count.
        EXPECT_EQ(book.next(4, 4, painter(4, 4, 99)), solid(4, 4, 10)) << "the kept picture, not painted again";
        // The painter now wants another size at this place: painted, and the book follows it.
        EXPECT_EQ(book.next(8, 8, painter(8, 8, 30)), solid(8, 8, 30));
        EXPECT_EQ(book.painted(), 1u);
    }
    EXPECT_EQ(paints, 3);
    {
        PictureBook book(cache, "book");
        EXPECT_EQ(book.next(4, 4, painter(4, 4, 99)), solid(4, 4, 10));
        // The 8 by 8 picture of 30 has taken the second place from the 2 by 8 one of 20.
        EXPECT_EQ(book.next(8, 8, painter(8, 8, 99)), solid(8, 8, 30));
        EXPECT_EQ(book.painted(), 0u);
    }
    EXPECT_EQ(paints, 3);
}

TEST_F(PictureBookTest, TheSkinFromTheBookIsTheSkinAsPainted) {
    // Built before a book exists, so this skin is the painted reference for the comparison below.
    const engine::ui::GuiSkinPtr painted = MainGuiSkin::Build();
    const engine::FileCache cache(dir);
    std::size_t firstPaints = 0;
    {
        PictureBook book(cache, "gui-skin");
        MainGuiSkin::Build();
        firstPaints = book.painted();
    }
    // Without this, a Build that never asked the book would also report 0 paints below and pass.
    EXPECT_GT(firstPaints, 10u);
    engine::ui::GuiSkinPtr fromBook;
    {
        PictureBook book(cache, "gui-skin");
        fromBook = MainGuiSkin::Build();
        EXPECT_EQ(book.painted(), 0u) << "every picture came from the book";
    }
    for (const char* name : {"button", "DialogPanel", "DialogHeader", "StarOn", "StarOff", "Coin"}) {
        const auto& a = painted->style(name).normal.background;
        const auto& b = fromBook->style(name).normal.background;
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a->width(), b->width()) << name;
        EXPECT_EQ(a->pixels(), b->pixels()) << name;
        // next() hands back bare bytes, so matching pixels say nothing about the sampling
        // settings; these are compared separately.
        EXPECT_EQ(a->filter, b->filter) << name;
        EXPECT_EQ(a->wrap, b->wrap) << name;
    }
}

}  // namespace
}  // namespace content
