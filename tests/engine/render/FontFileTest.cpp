// The shared font file: every reader gets the one mapped copy of a face, with the file's bytes;
// anything that is not a readable font gives null and one line, once, however often it is asked for.
#include "engine/render/FontFile.h"

#include "engine/LogCapture.h"

#include <stb/stb_truetype.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::render::FontFile;

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

TEST(FontFile, ReadersShareOneCopyWithTheFilesBytesAndItsFaces) {
    const auto gui = FontFile::open(kFont, "gui");
    // A different user name must not lead to a second copy, so the two handles are compared by
    // address below.
    const auto sign = FontFile::open(kFont, "LED sign");
    ASSERT_TRUE(gui);
    EXPECT_EQ(gui.get(), sign.get());
    EXPECT_EQ(gui->size(), fs::file_size(kFont));
    std::ifstream in(kFont, std::ios::binary);
    char head[64] = {};
    in.read(head, sizeof head);
    // Both strings are built with an explicit length, because a zero byte in the binary header
    // would otherwise end the comparison early.
    EXPECT_EQ(std::string(head, sizeof head), std::string(reinterpret_cast<const char*>(gui->data()), sizeof head));

    const stbtt_fontinfo* face = gui->face(0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(gui->face(0), face) << "a face is made once";
    // stb_truetype returns glyph index 0 for a character the font lacks, so any other index means
    // the face can draw it.
    EXPECT_NE(stbtt_FindGlyphIndex(face, 0x6F02), 0) << "the first face draws 漂";
    test::LogCapture logs;
    // An index past the file's last face gives null. The capture starts just before this call, so
    // the single line counted belongs to it.
    EXPECT_EQ(gui->face(40), nullptr);
    EXPECT_EQ(logs.lines.size(), 1u);
}

TEST(FontFile, WhatIsNotAFontGivesNullAndOneLine) {
    // The process id in the folder name keeps test runs that overlap from sharing or deleting each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("fontfile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "empty.ttf").close();
    std::ofstream(dir / "text.ttf") << "this is no font, only a few words of text";
    std::ofstream(dir / "short.ttf") << "ab";
    struct Case {
        const char* name;
        fs::path path;
    };
    const Case cases[] = {{"missing", dir / "none.ttf"}, {"empty", dir / "empty.ttf"}, {"text", dir / "text.ttf"}, {"shorter than a header", dir / "short.ttf"}, {"a folder", dir}};
    for (const Case& c : cases) {
        // The capture spans both opens: the second one, under another user name, must return null
        // again without adding a line. The size is asserted first because the next check reads the
        // first line.
        test::LogCapture logs;
        EXPECT_EQ(FontFile::open(c.path.string(), "text"), nullptr) << c.name;
        EXPECT_EQ(FontFile::open(c.path.string(), "gui"), nullptr) << c.name;
        ASSERT_EQ(logs.lines.size(), 1u) << c.name;
        EXPECT_NE(logs.lines[0].find(c.path.string()), std::string::npos) << c.name << ": " << logs.lines[0];
    }
    fs::remove_all(dir);
}

TEST(FontFile, BrokenUtf8ReadsAsQuestionMarksAndNeverPastTheEnd) {
    EXPECT_EQ(FontFile::codepoints("a漂\xF0\x9F\x98\x80"), (std::vector<char32_t>{U'a', U'漂', U'\U0001F600'}));
    // These are the first two bytes of a three-byte character. Each stray byte becomes its own
    // question mark, and decoding must stop at the end of the string instead of reaching for the
    // third.
    EXPECT_EQ(FontFile::codepoints("\xE6\xBC"), (std::vector<char32_t>{U'?', U'?'}));
    EXPECT_EQ(FontFile::codepoints("\xFFx"), (std::vector<char32_t>{U'?', U'x'}));
}

}  // namespace
