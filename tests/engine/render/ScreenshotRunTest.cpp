// build/vantorra --headless --screenshot: a whole run with no X server leaves a correct PNG.
#include "engine/render/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

using namespace engine::render;

TEST(ScreenshotRun, HeadlessRunWritesThePicture) {
    auto path = (std::filesystem::temp_directory_path() / ("vantorra_screenshot_run-" + std::to_string(getpid()) + ".png")).string();
    std::filesystem::remove(path);
    // No DISPLAY: the offscreen path must not need one.
    std::string cmd = std::string("env -u DISPLAY ") + VANTORRA_BINARY +
        " --headless --scene RenderTest --frames 5 --resolution 320x180 --data-dir " + path + ".data --screenshot " + path +
        " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto shot = ImageCodec::load(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 320);
    EXPECT_EQ(shot->height(), 180);
    // Sky at the top is blue, the ground at the bottom grey: not an empty frame, not upside down.
    glm::vec4 top = shot->getPixel(160, 60), bottom = shot->getPixel(160, 175);
    EXPECT_GT(top.z, top.x + 0.1f);
    EXPECT_LT(std::abs(bottom.x - bottom.z), 0.1f);
    std::filesystem::remove(path);

    std::string bad = std::string(VANTORRA_BINARY) +
        " --headless --scene RenderTest --frames 1 --screenshot /nonexistent-dir/x.png > /dev/null 2>&1";
    EXPECT_NE(std::system(bad.c_str()), 0) << "an unwritable screenshot must fail the run";
}
