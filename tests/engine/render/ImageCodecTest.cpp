/*
 * Puts small generated pictures through the PNG and JPEG encoders and back, in memory and through
 * files, and compares pixels with the source. PNG has to return them exactly, while JPEG is held
 * to an average error and to full alpha. The refusal tests feed in damaged, oversized, absent or
 * non-regular input and expect a null texture, in most cases with a captured log line as well. The
 * last test covers the texture's own pixel access and the version number that tells when its
 * contents were applied.
 */
#include "engine/render/ImageCodec.h"

#include "engine/LogCapture.h"
#include "engine/NamedPipe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace engine::render;

namespace {

// Red grows along x and green along y, so swapped, flipped or shifted rows change the pixels.
// Alpha drops to a half where x + y divides by 3, which gives the PNG test varied alpha. Both
// sides must be at least 2, since the divisors are w - 1 and h - 1.
TexturePtr gradient(int w, int h) {
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->setPixel(x, y, {x / float(w - 1), y / float(h - 1), 0.5f, (x + y) % 3 == 0 ? 0.5f : 1.0f});
    return t;
}

// The tests pass different names, so none of them overwrites another's file in the shared temp
// folder.
std::string tempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("vantorra_codec_") + name)).string();
}

}  // namespace

TEST(ImageCodec, PngRoundTripIsExactAndKeepsRowOrder) {
    auto src = gradient(37, 21);  // odd sizes catch stride mistakes
    auto back = ImageCodec::decode(ImageCodec::encodePng(*src));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 37);
    ASSERT_EQ(back->height(), 21);
    EXPECT_EQ(back->pixels(), src->pixels());
}

TEST(ImageCodec, JpegRoundTripIsCloseAndQualityMatters) {
    auto src = gradient(64, 48);
    auto low = ImageCodec::encodeJpeg(*src, 10);
    auto high = ImageCodec::encodeJpeg(*src, 95);
    EXPECT_LT(low.size(), high.size());
    auto back = ImageCodec::decode(high);
    ASSERT_TRUE(back);
    double err = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            glm::vec4 d = back->getPixel(x, y) - src->getPixel(x, y);
            err += std::abs(d.x) + std::abs(d.y) + std::abs(d.z);
            EXPECT_EQ(back->getPixel(x, y).w, 1.0f);  // JPEG has no alpha
        }
    // The sum covers three colour channels of 64 x 48 pixels, so this is the mean error per
    // channel: 0.02 of the full range, or about 5 steps of 255.
    EXPECT_LT(err / (64 * 48 * 3), 0.02);
}

// A comment rides in the header: read back as written, the picture decoded exactly as without
// it, and nothing read from files that carry none or are no JPEG at all.
TEST(ImageCodec, JpegCommentIsReadBackAndLeavesThePictureAlone) {
    auto src = gradient(40, 24);
    const std::vector<std::uint8_t> plain = ImageCodec::encodeJpeg(*src, 75);
    const std::vector<std::uint8_t> marked = ImageCodec::encodeJpeg(*src, 75, "layout 7");
    EXPECT_EQ(ImageCodec::jpegComment(marked), "layout 7");
    auto a = ImageCodec::decode(plain), b = ImageCodec::decode(marked);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->pixels(), b->pixels());
    // Nine bytes end before the comment can be read whole. The run of 0xff bytes below looks like
    // the start of JPEG markers without ever naming one, so the search has to end at the buffer's
    // end.
    const std::vector<std::uint8_t> cut(marked.begin(), marked.begin() + 9);
    for (const auto& bytes : {plain, ImageCodec::encodePng(*src), cut, std::vector<std::uint8_t>(64, 0xff)}) {
        EXPECT_EQ(ImageCodec::jpegComment(bytes), "");
    }
}

TEST(ImageCodec, SaveAndLoadThroughFiles) {
    auto src = gradient(16, 8);
    std::string path = tempPath("save.png");
    ASSERT_TRUE(ImageCodec::savePng(*src, path));
    // Once the save has succeeded, no temporary file may be left beside the picture.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    auto back = ImageCodec::load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels(), src->pixels());
    // The paint shop's body images are JPEG content whatever the file is called.
    std::string jpg = tempPath("body.Png");
    ASSERT_TRUE(ImageCodec::saveJpeg(*src, jpg, 75));
    EXPECT_TRUE(ImageCodec::load(jpg));
    std::filesystem::remove(path);
    std::filesystem::remove(jpg);
}

TEST(ImageCodec, BadImagesAreRefusedWithALogLine) {
    auto png = ImageCodec::encodePng(*gradient(32, 32));
    auto jpeg = ImageCodec::encodeJpeg(*gradient(32, 32), 75);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ImageLimits limits;
    };
    // The last two cases use an intact PNG and break one limit each: a side of 32 against 16 with
    // a megabyte allowed, then a side well under 4096 against 64 bytes.
    std::vector<Case> cases = {
        {"empty", {}, {}},
        {"garbage", std::vector<std::uint8_t>(300, 0x5a), {}},
        {"truncated png", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2), {}},
        {"png header only", std::vector<std::uint8_t>(png.begin(), png.begin() + 30), {}},
        {"truncated jpeg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 40), {}},
        {"larger than the side limit", png, {16, 1u << 20}},
        {"larger than the byte limit", png, {4096, 64}},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case stops an earlier refusal's line from satisfying a later
        // check.
        test::LogCapture logs;
        EXPECT_EQ(ImageCodec::decode(c.bytes, c.limits), nullptr) << c.name;
        EXPECT_FALSE(logs.lines.empty()) << c.name;
    }
    test::LogCapture logs;
    EXPECT_EQ(ImageCodec::load(tempPath("does-not-exist.png")), nullptr);
    EXPECT_EQ(logs.lines.size(), 1u);
}

// A painted body replaced by a named pipe must not hold up the start.
TEST(ImageCodec, LoadsOnlyRegularFiles) {
    const std::string pipe = tempPath("pipe.png");
    ASSERT_TRUE(test::makeNamedPipe(pipe));
    test::LogCapture logs;
    // Starts out non-null, so the null check further down proves that the load came back and
    // assigned its result.
    TexturePtr got = gradient(2, 2);
    // Opening a named pipe for reading normally waits until something opens it for writing, so the
    // load has to turn the path down without such an open.
    EXPECT_TRUE(test::returnsPromptly(pipe, [&] { got = ImageCodec::load(pipe); }));
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(logs.lines.size(), 1u);
    std::filesystem::remove(pipe);
    EXPECT_EQ(ImageCodec::load(std::filesystem::temp_directory_path().string()), nullptr) << "a folder";
}

TEST(Texture, PixelAccessClampsReadsAndIgnoresWritesOutside) {
    auto t = Texture::create(4, 2);
    auto v0 = t->version();
    t->setPixel(3, 1, {1, 0, 0, 1});
    t->setPixel(4, 0, {0, 1, 0, 1});  // outside: ignored
    t->setPixel(-1, 0, {0, 1, 0, 1});
    EXPECT_EQ(t->getPixel(3, 1), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(t->getPixel(9, 9), glm::vec4(1, 0, 0, 1));  // clamped to the corner
    EXPECT_EQ(t->getPixel(0, 0), glm::vec4(0, 0, 0, 0));
    EXPECT_EQ(t->version(), v0);  // only apply() schedules an upload
    t->apply();
    EXPECT_GT(t->version(), v0);
    // At four bytes a pixel, 4 x 4 needs 64 bytes. Ten are refused, and the texture keeps its old
    // size.
    EXPECT_FALSE(t->setPixels(4, 4, std::vector<std::uint8_t>(10)));
    EXPECT_EQ(t->width(), 4);
}
