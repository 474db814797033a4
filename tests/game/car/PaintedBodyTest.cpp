// The painted body's file: names only from plain car IDs, bad files refused with one log line,
// and a save killed at any moment leaves the old picture or the new one, never a torn one.
#include "game/car/PaintedBody.h"

#include "engine/LogCapture.h"
#include "engine/render/ImageCodec.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace {

using engine::render::ImageCodec;
using engine::render::Texture;

std::string tempDir(const char* name) {
    const std::string dir = testing::TempDir() + "vantorra-paintedbody-" + name + "-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(PaintedBody, OnlyPlainCarIdsMakeAPath) {
    const std::string dir = tempDir("ids");
    auto t = Texture::solid({1, 0, 0, 1});
    for (const char* id : {"", ".", "..", "../car1", "a/b", "a\\b", "car..1", "/etc/passwd"}) {
        test::LogCapture logs;
        EXPECT_TRUE(PaintedBody::PathOf(dir, id).empty()) << id;
        EXPECT_FALSE(PaintedBody::Save(*t, dir, id)) << id;
        EXPECT_EQ(PaintedBody::Load(dir, id), nullptr) << id;
    }
    EXPECT_EQ(PaintedBody::PathOf(dir, "car10"), dir + "/car10.Png");
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "nothing was written anywhere";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir).parent_path() / "car1.Png"));
    std::filesystem::remove_all(dir);
}

TEST(PaintedBody, BadFilesAreRefusedWithOneLineAndNoFileIsQuiet) {
    const std::string dir = tempDir("bad");
    const std::string path = dir + "/car1.Png";
    auto small = Texture::create(64, 64);
    small->fill({0.2f, 0.4f, 0.9f, 1.0f});
    const std::vector<std::uint8_t> jpeg = ImageCodec::encodeJpeg(*small, 75);
    // A picture one pixel past the limit: what the garage and the city must both refuse.
    const std::vector<std::uint8_t> wide = ImageCodec::encodePng(*Texture::create(PaintedBody::kMaxSide + 1, 4));
    struct Case {
        const char* name;
        std::function<void()> make;
        bool loads;
        int lines;
    };
    const Case cases[] = {
        {"missing", [] {}, false, 0},
        {"jpeg", [&] { writeBytes(path, jpeg); }, true, 0},
        {"at the limit", [&] { writeBytes(path, ImageCodec::encodePng(*Texture::create(PaintedBody::kMaxSide, 4))); }, true, 0},
        {"past the limit", [&] { writeBytes(path, wide); }, false, 1},
        {"truncated", [&] { writeBytes(path, {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)}); }, false, 1},
        {"garbage", [&] { writeBytes(path, std::vector<std::uint8_t>(500, 0x5a)); }, false, 1},
        {"huge file", [&] { std::filesystem::resize_file((writeBytes(path, jpeg), path), PaintedBody::kMaxBytes + 1); }, false, 1},
        {"a folder", [&] { std::filesystem::create_directory(path); }, false, 1},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false, 1},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(path);
        c.make();
        test::LogCapture logs;
        const auto t = PaintedBody::Load(dir, "car1");
        EXPECT_EQ(t != nullptr, c.loads) << c.name;
        EXPECT_EQ(static_cast<int>(logs.lines.size()), c.lines) << c.name;
    }
    std::filesystem::remove_all(dir);
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A picture of the box bodies (no layout mark) is moved once: stored marked, the original kept
// byte for byte, one log line; a marked one, a mark not ours and a broken file are never moved,
// and a folder that cannot take the backup leaves the file as it was but shows the moved paint.
TEST(PaintedBody, PicturesOfTheBoxBodiesAreMovedOnceAndTheOriginalKept) {
    const std::string dir = tempDir("layout");
    const std::string path = dir + "/car3.Png", backup = PaintedBody::BackupPathOf(dir, "car3");
    auto red = Texture::create(32, 32), green = Texture::create(32, 32);
    red->fill({0.9f, 0.1f, 0.1f, 1.0f});
    green->fill({0.1f, 0.9f, 0.1f, 1.0f});
    int moves = 0;
    const PaintedBody::LayoutRemap toGreen = [&](const Texture& old) {
        ++moves;
        EXPECT_GT(old.getPixel(16, 16).x, 0.8f) << "the remap is given the stored picture";
        return green;
    };
    const std::vector<std::uint8_t> unmarked = ImageCodec::encodeJpeg(*red, 75);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool blockBackup;
        int moves;        // remaps over two loads
        bool loadsRed;    // what the first load shows (else green)
        int layoutAfter;  // of the file in place
        int lines;        // on the first load
    };
    const Case cases[] = {
        {"box layout", unmarked, false, 1, false, PaintedBody::kLayout, 1},
        {"box layout as PNG", ImageCodec::encodePng(*red), false, 1, false, PaintedBody::kLayout, 1},
        {"today's layout", ImageCodec::encodeJpeg(*red, 75, "body layout 2"), false, 0, true, PaintedBody::kLayout, 0},
        {"a mark not ours", ImageCodec::encodeJpeg(*red, 75, "made elsewhere"), false, 0, true, 0, 0},
        {"backup blocked", unmarked, true, 2, false, 1, 2},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        writeBytes(path, c.bytes);
        if (c.blockBackup) std::filesystem::create_directory(backup);
        moves = 0;
        test::LogCapture logs;
        const auto first = PaintedBody::Load(dir, "car3", toGreen);
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_EQ(first->getPixel(16, 16).x > 0.5f, c.loadsRed) << c.name;
        EXPECT_EQ(static_cast<int>(logs.lines.size()), c.lines) << c.name;
        EXPECT_EQ(PaintedBody::LayoutOf(readBytes(path)), c.layoutAfter) << c.name;
        const auto second = PaintedBody::Load(dir, "car3", toGreen);
        ASSERT_NE(second, nullptr) << c.name;
        EXPECT_EQ(second->getPixel(16, 16).x > 0.5f, c.loadsRed) << c.name << ": the second load shows the same";
        EXPECT_EQ(moves, c.moves) << c.name;
        const bool moved = c.moves == 1;
        EXPECT_EQ(std::filesystem::is_regular_file(backup), moved) << c.name;
        if (moved) {
            EXPECT_EQ(readBytes(backup), c.bytes) << c.name << ": the original is kept as it was";
        }
        if (c.blockBackup) {
            EXPECT_EQ(readBytes(path), c.bytes) << c.name << ": the file is left for the next start";
        }
    }
    // A broken file gives the stock paint with one line and is neither moved nor backed up.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    writeBytes(path, {unmarked.begin(), unmarked.begin() + static_cast<long>(unmarked.size() / 2)});
    moves = 0;
    {
        test::LogCapture logs;
        EXPECT_EQ(PaintedBody::Load(dir, "car3", toGreen), nullptr);
        EXPECT_EQ(logs.lines.size(), 1u);
    }
    EXPECT_EQ(moves, 0);
    EXPECT_FALSE(std::filesystem::exists(backup));
    // What the paint shop saves carries today's mark.
    ASSERT_TRUE(PaintedBody::Save(*red, dir, "car3"));
    EXPECT_EQ(PaintedBody::LayoutOf(readBytes(path)), PaintedBody::kLayout);
    std::filesystem::remove_all(dir);
}

// A child saves two pictures in turn without pause; killed at a random moment, the file on the
// disk is always one of the two, whole.
TEST(PaintedBody, AKilledSaveLeavesTheOldPictureOrTheNewOne) {
    const std::string dir = tempDir("kill");
    auto red = Texture::create(256, 256), blue = Texture::create(256, 256);
    red->fill({1, 0, 0, 1});
    blue->fill({0, 0, 1, 1});
    ASSERT_TRUE(PaintedBody::Save(*red, dir, "car1"));
    std::mt19937 rng(7);
    for (int trial = 0; trial < 12; ++trial) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) PaintedBody::Save(i % 2 ? *red : *blue, dir, "car1");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        test::LogCapture logs;
        const auto t = PaintedBody::Load(dir, "car1");
        ASSERT_NE(t, nullptr) << "trial " << trial;
        const glm::vec4 c = t->getPixel(128, 128);
        EXPECT_TRUE((c.x > 0.9f && c.z < 0.1f) || (c.z > 0.9f && c.x < 0.1f)) << "trial " << trial;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
