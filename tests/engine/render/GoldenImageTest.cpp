// The "RenderTest" scene (sky, fog, lit meshes, smoke, Chinese GUI text, a filling canvas gauge)
// rendered offscreen at a fixed size and time and compared with tests/golden/render_test.png.
// VANTORRA_UPDATE_GOLDEN=1 rewrites the stored picture (review it before committing).
#include "content/RenderTestScene.h"
#include "engine/app/Engine.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine::render;

namespace {

const std::string kGolden = std::string(VANTORRA_SOURCE_DIR) + "/tests/golden/render_test.png";

struct Difference {
    double changedShare = 1.0;  // pixels with a channel off by more than kPixelTolerance
    double meanError = 1.0;     // mean absolute channel difference, 0..1
    TexturePtr diff;
};

constexpr int kPixelTolerance = 24;  // of 255: rasteriser and blending noise stays below it

Difference compare(const Texture& a, const Texture& b) {
    Difference d;
    if (a.width() != b.width() || a.height() != b.height()) return d;
    d.diff = Texture::create(a.width(), a.height());
    long changed = 0;
    double sum = 0;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    for (size_t i = 0; i < pa.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            int e = std::abs(int(pa[i + c]) - int(pb[i + c]));
            worst = std::max(worst, e);
            sum += e;
        }
        if (worst > kPixelTolerance) ++changed;
        auto px = static_cast<int>(i / 4);
        d.diff->setPixel(px % a.width(), px / a.width(), {worst / 255.0f * 4.0f, 0.0f, 0.0f, 1.0f});
    }
    d.changedShare = double(changed) / (pa.size() / 4);
    d.meanError = sum / (pa.size() / 4 * 3) / 255.0;
    return d;
}

bool matches(const Difference& d) { return d.changedShare < 0.004 && d.meanError < 0.006; }

struct GoldenRun {
    engine::Engine eng{[] {
        engine::EngineDef d;
        d.screenWidth = 480;
        d.screenHeight = 270;
        return d;
    }()};
    Renderer* renderer = nullptr;
    GoldenRun() {
        eng.addModule(std::make_unique<engine::ui::Gui>());
        auto r = std::make_unique<Renderer>();
        if (!r->ok()) return;
        renderer = &eng.addModule(std::move(r));
        content::registerRenderTestScenes(eng);
        eng.scenes().load("RenderTest");
    }
    TexturePtr frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(1.0 / 60.0);
        return renderer->readFrame();
    }
};

}  // namespace

TEST(GoldenImage, RenderTestSceneMatchesTheStoredPicture) {
    GoldenRun run;
    if (!run.renderer) GTEST_SKIP() << "no offscreen GL on this machine";
    TexturePtr picture = run.frames(30);
    ASSERT_TRUE(picture);
    if (std::getenv("VANTORRA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(ImageCodec::savePng(*picture, kGolden));
        GTEST_SKIP() << "rewrote " << kGolden;
    }
    TexturePtr golden = ImageCodec::load(kGolden);
    ASSERT_TRUE(golden) << "missing " << kGolden << " (run with VANTORRA_UPDATE_GOLDEN=1)";
    Difference d = compare(*picture, *golden);
    if (!matches(d)) {
        auto dir = std::filesystem::temp_directory_path();
        if (d.diff) ImageCodec::savePng(*d.diff, (dir / "render_test_diff.png").string());
        ImageCodec::savePng(*picture, (dir / "render_test_actual.png").string());
    }
    EXPECT_TRUE(matches(d)) << "changed pixels " << d.changedShare * 100 << " %, mean error " << d.meanError * 255
                            << "/255; see render_test_actual.png and render_test_diff.png in the temp folder";

    // The tolerance must still see a small real change: one box moved by half a metre.
    run.eng.scene()->find("ColourBox")->transform().translate({0.5f, 0.0f, 0.0f}, true);
    Difference moved = compare(*run.frames(1), *golden);
    EXPECT_FALSE(matches(moved)) << "a moved box went unnoticed: " << moved.changedShare * 100 << " %";
}
