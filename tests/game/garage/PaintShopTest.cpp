// The paint shop as the player meets it in the garage: painting strokes on the car, stickers with
// their size and turn, the whole-body repaint, undo, the reflection styles, saving and resetting
// the painted body, and every way back out.
#include "game/garage/GarageTestSupport.h"

#include "game/car/PaintedBody.h"
#include "game/garage/ColorPicker.h"
#include "game/garage/PaintMenu.h"
#include "game/garage/TexturePainter.h"
#include "game/ui/Toast.h"

#include "engine/render/Camera.h"
#include "engine/ui/FontLibrary.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using engine::render::TexturePtr;
using garage_test::GarageRun;

// Looks the menu up again on each call, so it stays right after newRun() has started another
// garage; a reference kept from an earlier run would not. The pointer is not checked, so call it
// only once a garage is up.
PaintMenu& menu(GarageRun& r) { return *r.g().myPainter.get(); }
TexturePainter& painter(GarageRun& r) { return *menu(r).myTexturePainter.get(); }
// The material of whichever car is shown at the moment of the call. After NextCar() or newRun()
// the same expression reads another car's paint, which is why the tests call it anew instead of
// keeping the result.
engine::render::Material& body(GarageRun& r) { return *r.g().shownCarInfo()->BodyRenderer->material; }

// Goes in by the panel's own button, then gives the view a second to arrive. An ASSERT that fails
// here ends only this helper: the test that called it records the failure and runs on.
void openPaint(GarageRun& r) {
    ASSERT_TRUE(r.tap("喷漆"));
    r.run(1.0);
    ASSERT_EQ(r.g().StepView, CamGarage::kViewPaint);
}

// Screen points (top left) that land on the car, found by the painter's own test.
std::vector<glm::vec2> pointsOnCar(GarageRun& r) {
    // Tries 13 rows (y 120 to 360) of 17 columns (x 200 to 520), so at most 221 points. They come
    // row by row from the top: front() is the highest hit, back() the lowest, and a drag between
    // them crosses the car. Neighbours in the list may sit on different rows.
    std::vector<glm::vec2> out;
    glm::vec3 uv;
    for (float y = 120; y < 380; y += 20) {
        for (float x = 200; x < 540; x += 20) {
            if (painter(r).HitTestAt({x, y}, uv)) out.push_back({x, y});
        }
    }
    return out;
}

// One whole press at a fixed point: a frame with the finger down, `frames` frames of moves that go
// nowhere, and a frame with it lifted. Each event is queued before the frame that is to read it.
// The lift matters, since undo works by presses.
void hold(GarageRun& r, glm::vec2 at, int frames) {
    r.feeder->pending.push_back([=](engine::Input& in) { in.touchDown(0, at.x, at.y); });
    r.frame();
    for (int i = 0; i < frames; ++i) {
        r.feeder->pending.push_back([=](engine::Input& in) { in.touchMove(0, at.x, at.y); });
        r.frame();
    }
    r.feeder->pending.push_back([=](engine::Input& in) { in.touchUp(0, at.x, at.y); });
    r.frame();
}

// A file that is absent or cannot be opened gives an empty vector, not an error. Tests therefore
// check the size before they compare, or two missing files would count as equal.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Independent of the physics side: the drawn mesh's own ray test gives the same point of the
// body texture as the painter's cast on the collider.
TEST(PaintShop, TouchesLandOnTheBodyTextureWhereTheDrawnMeshSaysAndMissesStartNothing) {
    GarageRun r;
    openPaint(r);
    auto* cam = r.g().object().getComponent<engine::render::Camera>();
    const auto* renderer = r.g().shownCarInfo()->BodyRenderer.get();
    const std::vector<glm::vec2> on = pointsOnCar(r);
    ASSERT_GT(on.size(), 20u) << "the car fills a good part of the paint view";
    for (const glm::vec2& p : on) {
        glm::vec3 canvas;
        ASSERT_TRUE(painter(r).HitTestAt(p, canvas));
        // Touches count y from the top of the 480-pixel screen, the camera's ray from the bottom:
        // a touch at y 120 is ray height 360.
        const auto hit = renderer->raycast(cam->screenPointToRay({p.x, 480.0f - p.y}));
        ASSERT_TRUE(hit) << p.x << "," << p.y;
        // Canvas points run from -0.5 to 0.5 around the centre and texture coordinates from 0 to
        // 1, hence the half added. The tolerance of 0.002 is about two pixels of the 1024-pixel
        // body texture.
        EXPECT_NEAR(canvas.x + 0.5f, hit->uv.x, 2e-3f) << p.x << "," << p.y;
        EXPECT_NEAR(canvas.y + 0.5f, hit->uv.y, 2e-3f) << p.x << "," << p.y;
    }
    glm::vec3 canvas;
    EXPECT_FALSE(painter(r).HitTestAt({20, 200}, canvas)) << "the floor is no body";
    // Read before the drag, so that the turn can be told from the slow one the view may already
    // have made.
    const float before = r.g().rotateView().y;
    r.drag({30, 250}, {130, 250});
    EXPECT_TRUE(painter(r).allBrushes.empty());
    EXPECT_NE(r.g().rotateView().y, before) << "a drag that misses the car turns the view";
}

TEST(PaintShop, AStrokePaintsContinuouslyInThePickedColourAndUndoTakesTheWholePress) {
    GarageRun r;
    openPaint(r);
    const std::vector<glm::vec2> on = pointsOnCar(r);
    ASSERT_FALSE(on.empty());
    menu(r).SetColorPick({1.0f, 0.0f, 0.0f, 1.0f});
    const float before = r.g().rotateView().y;
    // A fast drag: 4 samples far apart still leave a line of overlapping stamps.
    r.drag(on.front(), on.back(), 4);
    TexturePainter& p = painter(r);
    ASSERT_GT(p.allBrushes.size(), 20u);
    EXPECT_EQ(r.g().rotateView().y, before) << "painting does not turn the view";
    // A quarter of the brush's size on the canvas. The loop allows twice that, half a brush,
    // between neighbours, so a pair that passes still overlaps.
    const float spacing = 0.25f * p.brushSize * p.brushSpriteSize;
    for (size_t i = 1; i < p.allBrushes.size(); ++i) {
        const float d = glm::length(p.allBrushes[i].position - p.allBrushes[i - 1].position);
        // 0.05 of the canvas is about 51 of its 1024 pixels. Pairs farther apart than that count
        // as a jump between islands and are not measured.
        const bool sameFace = d < 0.05f;  // a jump to another island of the layout is allowed
        if (sameFace) {
            EXPECT_LE(d, spacing * 2.0f) << "gap after stamp " << i;
        }
    }
    // Taken from the middle of the stroke and kept by value: undo empties the brush list, yet the
    // same pixel is read again at the end and compared with the stock picture.
    const glm::vec2 px = p.canvasPixel(p.allBrushes[p.allBrushes.size() / 2].position);
    const glm::vec4 c = p.canvasTexture->getPixel(static_cast<int>(px.x), static_cast<int>(px.y));
    EXPECT_GT(c.x, 0.9f);
    EXPECT_LT(c.y, 0.1f);
    EXPECT_EQ(body(r).texture, p.canvasTexture) << "the car shows the live canvas";

    // The count after the first press is the mark the first undo must return to. A second, shorter
    // press on top shows that undo goes by presses, not by single stamps or the whole list.
    const size_t first = p.allBrushes.size();
    r.drag(on[on.size() / 2], on[on.size() / 2 + 1], 3);
    ASSERT_GT(p.allBrushes.size(), first);
    ASSERT_TRUE(r.tap("撤销"));
    EXPECT_EQ(p.allBrushes.size(), first) << "undo takes back the last press only";
    ASSERT_TRUE(r.tap("撤销"));
    EXPECT_TRUE(p.allBrushes.empty());
    const auto& stock = *r.g().shownCarInfo()->MainTexture->texture;
    EXPECT_EQ(p.canvasTexture->getPixel(static_cast<int>(px.x), static_cast<int>(px.y)),
              stock.getPixel(static_cast<int>(px.x), static_cast<int>(px.y)))
        << "the stock paint is back under the undone stroke";
}

TEST(PaintShop, AHeldStrokeBakesAtItsThousandthStampAndUndoReachesOnlyPastIt) {
    GarageRun r;
    openPaint(r);
    const std::vector<glm::vec2> on = pointsOnCar(r);
    ASSERT_FALSE(on.empty());
    TexturePainter& p = painter(r);
    // Kept as a pointer to compare identity, not pixels: a bake that swapped in a new texture
    // would fail the check below even if the picture looked the same.
    const TexturePtr background = p.baseMaterial->texture;
    hold(r, on[on.size() / 2], 1200);
    // One stamp a frame: the 1000th bakes, the 0.1 s after a bake places none, the rest are live.
    EXPECT_EQ(static_cast<int>(p.allBrushes.size()), p.brushCounter);
    // 1200 held frames less 1000 baked stamps less 6 frames (0.1 s at 60 a second) leaves 194, so
    // 192 to 196 pass. hold() also adds a press and a release frame, which the slack of 2 can take
    // up.
    EXPECT_NEAR(static_cast<double>(p.allBrushes.size()), 1200.0 - 1000.0 - 6.0, 2.0);
    EXPECT_EQ(p.baseMaterial->texture, background) << "a bake writes over the painter's own picture";
    p.UndoLastBrush();
    EXPECT_TRUE(p.allBrushes.empty()) << "undo takes what came after the bake";
    EXPECT_EQ(p.brushCounter, 0);
    p.UndoLastBrush();  // nothing left: nothing happens
    EXPECT_EQ(p.baseMaterial->texture, background);
}

TEST(PaintShop, StickersKeepTheirSlidersUntilTheNextOneAndTurnAsTold) {
    GarageRun r;
    openPaint(r);
    menu(r).OnClickSelectTool(1);
    r.run(0.1);
    EXPECT_EQ(menu(r).txtSelectTool, "贴纸");
    TexturePainter& p = painter(r);
    EXPECT_EQ(p.cursorDecal, menu(r).allDecals[0]);
    ASSERT_TRUE(r.tap("Decal2"));
    EXPECT_EQ(p.cursorDecal, menu(r).allDecals[2]);
    const std::vector<glm::vec2> on = pointsOnCar(r);
    ASSERT_GE(on.size(), 2u);
    // A sticker goes on where the finger is lifted.
    r.drag(on.front(), on.front(), 2);
    r.frame();
    r.drag(on.back(), on.back(), 2);
    r.frame();
    ASSERT_EQ(p.allBrushes.size(), 2u);
    EXPECT_TRUE(p.allBrushes[0].isDecal && p.allBrushes[1].isDecal);
    // A stamp's scale is a tenth of the slider's value: the starting 0.2 gives 0.02, and the 0.6
    // set below gives 0.06.
    EXPECT_FLOAT_EQ(p.allBrushes[0].scale, 0.2f * 0.1f);
    // Sets the field and then calls the handler, as two steps, because the handler is what carries
    // the value to the painter. It reaches the newest sticker only, so the first one must still
    // read 0.02 and no turn.
    menu(r).DecalSize = 0.6f;
    menu(r).OnDecalSizeChanged();
    menu(r).DecalRotation = 90.0f;
    menu(r).OnDecalRotationChanged();
    EXPECT_FLOAT_EQ(p.allBrushes[0].scale, 0.02f) << "the first sticker keeps its size";
    EXPECT_FLOAT_EQ(p.allBrushes[1].scale, 0.06f);
    EXPECT_FLOAT_EQ(p.allBrushes[1].rotation, 90.0f);
    EXPECT_FLOAT_EQ(p.allBrushes[0].rotation, 0.0f);
    ASSERT_TRUE(r.tap("撤销"));
    EXPECT_EQ(p.allBrushes.size(), 1u) << "one sticker is one press";
}

// A sprite half red (left) and half blue, turned by the painter's rule: clockwise on the picture.
TEST(PaintShop, StampsLandOnTheirCanvasPointScaledAndTurned) {
    GarageRun r;
    openPaint(r);
    TexturePainter& q = painter(r);
    // Column 0 is red in both rows and column 1 blue, so the sprite looks the same upside down but
    // not turned by a quarter or a half: where red ends up tells the angle.
    auto sprite = engine::render::Texture::create(2, 2);
    sprite->setPixel(0, 0, {1, 0, 0, 1});
    sprite->setPixel(0, 1, {1, 0, 0, 1});
    sprite->setPixel(1, 0, {0, 0, 1, 1});
    sprite->setPixel(1, 1, {0, 0, 1, 1});
    struct Case {
        const char* name;
        float rotation;
        glm::vec2 redAt, blueAt;  // offsets in canvas pixels from the centre
    };
    // The sticker is 512 pixels wide, so it reaches 256 from its centre and the probes at 200 land
    // well inside. Pixel rows count downwards: after a clockwise quarter turn the red left half is
    // on top, at row 256 - 200 = 56.
    const Case cases[] = {
        {"upright", 0.0f, {-200, 0}, {200, 0}},
        {"half turn", 180.0f, {200, 0}, {-200, 0}},
        {"quarter turn clockwise", 90.0f, {0, -200}, {0, 200}},
    };
    for (const Case& c : cases) {
        // Clears the last case's sticker and lays a fresh green background, so that no colour read
        // below can be left over from another angle.
        q.ClearBrushes();
        q.SetBackground(engine::render::Texture::solid({0, 1, 0, 1}));
        q.cursorDecal = sprite;
        q.decalSpriteSize = 10.0f;
        q.SetBrushMode(Painter_BrushMode::DECAL);
        q.SetDecalSize(0.5f);  // 0.05 x 10 canvas units: half the canvas
        q.SetDecalRotation(c.rotation);
        q.placeStamp({0.25f, -0.25f});  // canvas (0.25, -0.25) is pixel (768, 256)
        r.frame();
        const auto& t = *q.canvasTexture;
        const glm::vec2 centre{768, 256};
        const glm::vec4 red = t.getPixel(static_cast<int>(centre.x + c.redAt.x), static_cast<int>(centre.y + c.redAt.y));
        const glm::vec4 blue = t.getPixel(static_cast<int>(centre.x + c.blueAt.x), static_cast<int>(centre.y + c.blueAt.y));
        EXPECT_GT(red.x, 0.9f) << c.name;
        EXPECT_GT(blue.z, 0.9f) << c.name;
        // The sticker covers columns 512 to 1023 and rows 0 to 511. Row 556 is just below it and
        // (100, 900) far off in the opposite quarter; both must still be green.
        EXPECT_GT(t.getPixel(768, 256 + 300).y, 0.9f) << c.name << ": outside the sticker the background stays";
        EXPECT_GT(t.getPixel(100, 900).y, 0.9f) << c.name;
    }
}

TEST(PaintShop, RepaintCoversTheWholeBodyFromAnyTouch) {
    GarageRun r;
    openPaint(r);
    // The tools stand in a row: 0 paint, 1 stickers, 2 reflection styles, 3 whole-body repaint.
    // Each call moves by the number given and stops at either end instead of wrapping round, so
    // three steps reach the repaint and a fourth changes nothing.
    menu(r).OnClickSelectTool(1);
    menu(r).OnClickSelectTool(1);
    menu(r).OnClickSelectTool(1);
    EXPECT_EQ(menu(r).txtSelectTool, "优化");
    menu(r).OnClickSelectTool(1);
    EXPECT_EQ(menu(r).selectTool(), 3) << "no tool past the last";
    menu(r).SetColorPick({0.1f, 0.8f, 0.2f, 1.0f});
    const std::vector<glm::vec2> on = pointsOnCar(r);
    // The finger is down over several frames, yet one stamp is expected: the repaint counts once a
    // press, unlike the brush, which stamps while held.
    hold(r, on.front(), 1);
    TexturePainter& p = painter(r);
    ASSERT_EQ(p.allBrushes.size(), 1u);
    // Three corners and the centre of the canvas, none of them chosen by the touch. The tolerance
    // of 0.01 leaves room for rounding to 8 bits a channel, where 0.1 cannot be held exactly.
    for (glm::ivec2 px : {glm::ivec2(0, 0), glm::ivec2(1023, 1023), glm::ivec2(512, 512), glm::ivec2(0, 1023)}) {
        const glm::vec4 c = p.canvasTexture->getPixel(px.x, px.y);
        EXPECT_NEAR(c.y, 0.8f, 0.01f) << px.x << "," << px.y;
        EXPECT_NEAR(c.x, 0.1f, 0.01f) << px.x << "," << px.y;
    }
    // Three steps back from tool 3 reach tool 0; the fourth must be swallowed.
    for (int i = 0; i < 3; ++i) menu(r).OnClickSelectTool(-1);
    menu(r).OnClickSelectTool(-1);
    EXPECT_EQ(menu(r).selectTool(), 0) << "no tool before the first";
    EXPECT_EQ(menu(r).txtSelectTool, "油漆");
}

TEST(PaintShop, SaveWritesAJpegTheGarageShowsOnEveryLaterStartAndResetDeletesIt) {
    GarageRun r;
    openPaint(r);
    const std::filesystem::path file = r.dir / "car1.Png";
    menu(r).SetColorPick({1.0f, 0.0f, 0.0f, 1.0f});
    const std::vector<glm::vec2> on = pointsOnCar(r);
    r.drag(on.front(), on.back(), 10);
    ASSERT_TRUE(r.tap("保存"));
    r.run(1.0);
    EXPECT_EQ(r.g().StepView, CamGarage::kViewCar);
    EXPECT_TRUE(r.g().viewMovePaintBT && r.g().viewMoveTireBT) << "the view buttons come back";
    const std::vector<std::uint8_t> bytes = fileBytes(file);
    ASSERT_GE(bytes.size(), 3u);
    // The name ends in .Png but the content is JPEG: FF D8 opens such a file and the next FF
    // starts its first segment.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(PaintedBody::LayoutOf(bytes), PaintedBody::kLayout) << "marked, so no later start moves it";
    // A picture loaded from disk carries its path as its name, while the car's own is called
    // "stock body". The name therefore tells which of the two the car wears.
    EXPECT_EQ(body(r).texture->name, file.string()) << "the car shows the stored picture";
    EXPECT_EQ(body(r).texture->width(), 1024);

    // Starts the game again on the same folder, so what the body shows now can only have come from
    // the disk.
    r.newRun();
    EXPECT_EQ(body(r).texture->name, file.string()) << "and again on the next start";
    EXPECT_TRUE(PaintedBody::Load(r.dir.string(), "car1")) << "the city reads it with the same rule";

    openPaint(r);
    ASSERT_TRUE(r.tap("重置"));
    // The file goes at the tap itself. The body is checked only after leaving the view.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(r.g().StepView, CamGarage::kViewPaint) << "reset keeps the view open";
    ASSERT_TRUE(r.tap("返回"));
    r.run(1.0);
    EXPECT_EQ(body(r).texture->name, "stock body");
    EXPECT_FALSE(std::filesystem::exists(file));

    // Saving with nothing painted stores the body as it is.
    openPaint(r);
    // The reset above removed the file, so a picture that loads now was written by this save,
    // though no stroke was made.
    ASSERT_TRUE(r.tap("保存"));
    EXPECT_TRUE(PaintedBody::Load(r.dir.string(), "car1"));
}

TEST(PaintShop, AFailedSaveKeepsTheOldFileTheStrokesAndTheViewWithAToast) {
    GarageRun r;
    openPaint(r);
    const std::filesystem::path file = r.dir / "car1.Png";
    // Puts a good file in place first: the point is that a later failed save leaves exactly these
    // bytes.
    ASSERT_TRUE(r.tap("保存"));
    r.run(1.0);
    const std::vector<std::uint8_t> old = fileBytes(file);
    ASSERT_FALSE(old.empty());
    openPaint(r);
    const std::vector<glm::vec2> on = pointsOnCar(r);
    r.drag(on.front(), on.back(), 5);
    // Counted before the save, because the failed save empties the list too. The check at the end
    // of the test uses it to prove there was work to lose.
    const size_t strokes = painter(r).allBrushes.size();
    // The temporary file's name taken by a folder: the write cannot happen.
    std::filesystem::create_directories(r.dir / "car1.Png.tmp" / "x");
    // The folder in the way holds another one, so a plain remove of the temporary name would fail
    // as well: only a recursive delete could clear it.
    EXPECT_FALSE(menu(r).SaveTexture());
    EXPECT_EQ(fileBytes(file), old);
    EXPECT_EQ(r.g().StepView, CamGarage::kViewPaint);
    ASSERT_NE(Config.myToast.get(), nullptr);
    const Toast& t = *Config.myToast.get();
    EXPECT_EQ(t.toastText, "保存失败");
    EXPECT_EQ(body(r).texture, painter(r).canvasTexture) << "the work stays on the car";
    EXPECT_EQ(painter(r).allBrushes.size(), 0u) << "baked into the canvas, not thrown away";
    std::filesystem::remove_all(r.dir / "car1.Png.tmp");
    EXPECT_TRUE(menu(r).SaveTexture()) << "the next try goes through";
    // The brush list was already empty at this second save, so bytes that differ from the old file
    // show that the strokes lived on in the canvas.
    EXPECT_NE(fileBytes(file), old);
    EXPECT_GT(strokes, 0u);
}

TEST(PaintShop, ReflectionStyleIsStoredForThePaintedCarOnly) {
    // car2 is stored as owned before the garage starts, for the step to another car further down.
    GarageRun r([](engine::SettingsStore& s) { SettingsKeys::iap("car2").write(s, 1); });
    openPaint(r);
    menu(r).OnClickSelectTool(1);
    menu(r).OnClickSelectTool(1);
    ASSERT_EQ(menu(r).txtSelectTool, "特效");
    r.run(0.1);
    ASSERT_TRUE(r.tap("都市"));
    // Read back from the disk, not from the running game's settings: a style held only in memory
    // would not show up here. car2's 0 is what a key nobody wrote reads as.
    auto disk = r.onDisk();
    EXPECT_EQ(SettingsKeys::rendererOf("car1").read(*disk), 2);
    EXPECT_EQ(SettingsKeys::rendererOf("car2").read(*disk), 0);
    EXPECT_NE(body(r).reflection, nullptr);
    const auto styled = body(r).reflection;
    ASSERT_TRUE(r.tap("返回"));
    r.run(1.0);
    EXPECT_EQ(Config.RENDERER, 2) << "the shown car's style is the one the city uses";
    EXPECT_EQ(body(r).reflection, styled) << "leaving without saving keeps the style";
    r.g().NextCar();
    r.run(0.5);
    EXPECT_EQ(Config.RENDERER, 0) << "another car has its own style";
    r.newRun();
    EXPECT_EQ(SettingsKeys::rendererOf("car1").read(*r.onDisk()), 2);
}

TEST(PaintShop, BackByButtonAndKeyDropsUnsavedStrokesAndGivesTheButtonsBack) {
    // A fresh garage for each way out, so that no stroke or view from one way can help the next.
    for (const std::string way : {"button", "key", "coins"}) {
        GarageRun r;
        openPaint(r);
        const std::vector<glm::vec2> on = pointsOnCar(r);
        r.drag(on.front(), on.back(), 5);
        ASSERT_FALSE(painter(r).allBrushes.empty()) << way;
        if (way == "button") {
            ASSERT_TRUE(r.tap("返回")) << way;
        } else if (way == "key") {
            r.press(engine::Key::Escape);
        } else {
            ASSERT_TRUE(r.tap("+")) << way;
        }
        r.run(1.0);
        // The coin button leads to the shop for coins and not back to the car, so this way has one
        // more step to go before the view buttons can be expected.
        EXPECT_EQ(r.g().StepView, way == "coins" ? CamGarage::kViewBuy : CamGarage::kViewCar) << way;
        EXPECT_EQ(r.sceneName(), "Garage") << way;
        EXPECT_EQ(body(r).texture->name, "stock body") << way << ": unsaved strokes are not shown";
        // The painter is switched off, not destroyed, so it can still be reached here. Left
        // active, it could go on taking touches in the other views.
        EXPECT_FALSE(painter(r).object().activeInHierarchy()) << way;
        EXPECT_FALSE(std::filesystem::exists(r.dir / "car1.Png")) << way;
        if (way == "coins") {
            ASSERT_TRUE(r.tap("返回")) << way;
            r.run(1.0);
        }
        EXPECT_TRUE(r.g().viewMovePaintBT && r.g().viewMoveSmokeBT && r.g().viewMoveTireBT) << way;
        openPaint(r);
        EXPECT_TRUE(painter(r).allBrushes.empty()) << way << ": dropped at the next visit";
    }
}

TEST(PaintShop, TheWheelPicksUnderItsKnobAndKeepsItInsideTheCircle) {
    GarageRun r;
    openPaint(r);
    auto* w = menu(r).ColorPicker.get()->getComponent<ColorPicker>();
    ASSERT_TRUE(w->imgColorPick);
    const engine::ui::Rect* at = ScreenPainter::LastDrawn("ColorWheel");
    ASSERT_NE(at, nullptr);
    // The wheel's top-right corner, outside its circle.
    const glm::vec2 corner{at->x + at->width - 1, at->y + 1};
    // One pixel inside the widget's box, so the press counts as on the wheel, but about 1.4 radii
    // from its centre, so the knob has to be pulled in.
    r.drag(corner, corner, 1);
    const float rad = w->sizeColorPickBigDIV2.x;
    // The box's corner is scaled to screen pixels before the radius is added; the knob's place is
    // compared in those same pixels.
    const glm::vec2 centre{w->thisRect.x * w->scaleFactor + rad, w->thisRect.y * w->scaleFactor + rad};
    EXPECT_NEAR(glm::length(w->pickerObj - centre), 0.98f * rad, 0.5f);
    const glm::vec2 dir = glm::normalize(glm::vec2(1.0f, 1.0f));
    // Turns the knob's place into wheel coordinates from 0 to 1: 0.707 x 0.98 is 0.693, and (0.693
    // + 1) / 2 gives about 0.846 both ways. Here y grows upwards, so the top-right corner has both
    // parts positive.
    const glm::vec4 expect = ColorPicker::ReadWheel(*w->imgColorPick, (dir.x * 0.98f + 1) / 2, (dir.y * 0.98f + 1) / 2);
    EXPECT_NEAR(glm::length(menu(r).BrushColor - expect), 0.0f, 0.05f);
    EXPECT_EQ(painter(r).brushColor, menu(r).BrushColor);
    EXPECT_TRUE(painter(r).allBrushes.empty()) << "picking a colour paints nothing";

    // On a small picture the read is still the pixel under the knob, never past the edge.
    auto small = engine::render::Texture::create(16, 16);
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 16; ++y) small->setPixel(x, y, {x / 15.0f, 1.0f - y / 15.0f, 0, 1});
    }
    // On 16 pixels, 0.5 is column 8. The height counts from the bottom, so 0.25 is 4 rows up,
    // stored row 15 - 4 = 11, whose green is 1 - 11/15 = 4/15.
    const glm::vec4 mid = ColorPicker::ReadWheel(*small, 0.5f, 0.25f);
    EXPECT_NEAR(mid.x, 8.0f / 15.0f, 1e-3f);
    EXPECT_NEAR(mid.y, 4.0f / 15.0f, 1e-3f);
    // 1.0 would be column 16, one past the last, and has to stay on column 15; full height is the
    // top row, 0.
    EXPECT_EQ(ColorPicker::ReadWheel(*small, 1.0f, 1.0f), small->getPixel(15, 0));
}

TEST(PaintShop, TheCarViewsColourPickGrowsWhileHeld) {
    GarageRun r;
    // The flag is set when the car view is already open, so the test leaves for the tyres and
    // comes back to have the view opened with it.
    r.g().shownCarInfo()->canColor = true;
    r.g().SelectCustumView(CamGarage::kViewTire);
    r.run(1.0);
    r.g().SelectCustumView(CamGarage::kViewCar);
    r.run(1.0);
    ASSERT_TRUE(r.up(r.g().guiColorPick));
    const glm::vec4 small = r.g().colorPickSquare();
    EXPECT_FLOAT_EQ(small.z, 80.0f) << "a tenth of the screen's width";
    EXPECT_FLOAT_EQ(small.x + small.z + 16.0f, 800.0f) << "in the top-right corner";
    // The square is measured from the bottom of the screen and touches from the top, hence 480
    // minus its middle. Across, it starts at 800 - 16 - 80 = 704, so the finger goes to 744.
    const glm::vec2 inside{small.x + small.z * 0.5f, 480.0f - (small.y + small.w * 0.5f)};
    const float yaw = r.g().rotateView().y;
    r.feeder->pending.push_back([=](engine::Input& in) { in.touchDown(0, inside.x, inside.y); });
    r.run(0.1);
    EXPECT_TRUE(r.g().colorPickActive());
    const glm::vec4 big = r.g().colorPickSquare();
    EXPECT_FLOAT_EQ(big.z, 200.0f);
    EXPECT_FLOAT_EQ(big.x + big.z, small.x + small.z) << "still anchored in the corner";
    // Grown to 200, the square starts at 584, and this move takes the finger to 444, well outside
    // it. The press still belongs to the widget because it began there, so the view must not
    // follow.
    r.feeder->pending.push_back([=](engine::Input& in) { in.touchMove(0, inside.x - 300, inside.y); });
    r.run(0.1);
    EXPECT_NEAR(r.g().rotateView().y, yaw, 4.0f) << "no orbit while the widget is held (only the slow turn)";
    r.feeder->pending.push_back([=](engine::Input& in) { in.touchUp(0, inside.x - 300, inside.y); });
    r.run(0.1);
    EXPECT_FALSE(r.g().colorPickActive());
    EXPECT_FLOAT_EQ(r.g().colorPickSquare().z, 80.0f);
}

// Each car shown loads its picture afresh; the one it replaces must go, the stock one stays.
TEST(PaintShop, RunTimePicturesAreReleasedAndTheStockOneKept) {
    GarageRun r;
    openPaint(r);
    ASSERT_TRUE(r.tap("保存"));
    r.run(1.0);
    // A weak pointer, since a shared one held by the test would itself keep the picture alive and
    // the check below could never pass.
    std::weak_ptr<engine::render::Texture> first = body(r).texture;
    ASSERT_FALSE(first.expired());
    r.g().SetMainTexture();
    EXPECT_TRUE(first.expired()) << "the previous picture is released";
    const std::weak_ptr<engine::render::Texture> stock = r.g().shownCarInfo()->MainTexture->texture;
    openPaint(r);
    ASSERT_TRUE(r.tap("重置"));
    ASSERT_TRUE(r.tap("返回"));
    r.run(1.0);
    EXPECT_FALSE(stock.expired());
    // The car must wear the very texture object it had from the start, not a copy loaded again
    // after the reset.
    EXPECT_EQ(body(r).texture, stock.lock());
}

// The atlas holds the panel's characters from the garage's start: drawing a text it lacks would
// add glyphs (and show the first frame without them).
TEST(PaintShop, EveryTextOfThePanelIsBakedBeforeItIsShown) {
    GarageRun r;
    r.frame();
    // Taken after one frame of the garage and before the paint view is first opened, so any glyph
    // the panel adds later raises the count.
    const size_t baked = r.gui->fonts().glyphCount();
    openPaint(r);
    // Opening the view showed tool 0; these calls show 1, 2 and 3, and the last stays on 3. Each
    // gets 0.1 s so that its texts are really drawn.
    for (int t = 0; t < 4; ++t) {
        menu(r).OnClickSelectTool(1);
        r.run(0.1);
    }
    // Whether the save succeeds does not matter here, only the texts drawn in the half second
    // after it.
    menu(r).SaveTexture();
    r.run(0.5);
    EXPECT_EQ(r.gui->fonts().glyphCount(), baked);
    EXPECT_TRUE(r.gui->fonts().missingGlyphs().empty());
    for (const auto& o : ScreenPainter::TakeOverflows()) ADD_FAILURE() << o.text << " is wider than its box";
}

}  // namespace
