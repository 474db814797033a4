#include "game/core/Config.h"
#include "game/world/GenerateMap.h"
#include "game/drive/MapGui.h"
#include "game/world/MapImage.h"
#include "game/ui/MapProjection.h"

#include "engine/base/Quat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A mini-map of 138.6 px (the map button of an 800 x 480 phone) on that screen.
void start(MapGui& map, float screenW = 800.0f, float screenH = 480.0f, float side = 138.6f) {
    map.StartMe(side, screenW, screenH);
}

int redPixels(const MapImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == MapImage::kRed;
    }
    return n;
}

}  // namespace

// Known world points land on known picture pixels, and every one maps back to where it came from.
TEST(MapProjectionTest, WorldPointsToPicturePixelsAndBack) {
    const MapProjection p{340.0f};  // 0.1 px per world unit
    struct Case {
        float x, z;
        float px, py;
    };
    const std::vector<Case> cases = {
        {0.0f, 0.0f, 170.0f, 170.0f},         // the origin is the picture's centre
        {1700.0f, 1700.0f, 340.0f, 0.0f},     // north-east corner: right edge, top
        {-1700.0f, -1700.0f, 0.0f, 340.0f},   // south-west corner: left edge, bottom
        {-1257.0f, -1095.0f, 44.3f, 279.5f},  // out in the south-west hills
        {500.0f, -250.0f, 220.0f, 195.0f},
    };
    for (const Case& c : cases) {
        const glm::vec2 px = p.ToPicture(c.x, c.z);
        EXPECT_NEAR(px.x, c.px, 1e-3f) << c.x << "," << c.z;
        EXPECT_NEAR(px.y, c.py, 1e-3f) << c.x << "," << c.z;
        const glm::vec2 back = p.ToWorld(px);
        EXPECT_NEAR(back.x, c.x, 1e-2f);
        EXPECT_NEAR(back.y, c.z, 1e-2f);
        EXPECT_TRUE(p.OnPicture(px));
    }
    EXPECT_FALSE(p.OnPicture(p.ToPicture(1701.0f, 0.0f)));
    EXPECT_FALSE(p.OnPicture(p.ToPicture(0.0f, -1701.0f)));
}

// The whole map sits in the top-right corner; a world point drawn there reads back as that point.
TEST(MapGuiTest, WholeMapSizesAndScreenPointsRoundTrip) {
    // Wide screen: 3.3 mini-maps fit the height.
    MapGui map;
    start(map, 2400.0f, 1080.0f, 0.7f * 445.5f);
    EXPECT_NEAR(map.wWholeMap, 3.3f * 0.7f * 445.5f, 1e-2f);
    // Short screen: the whole map is the screen's height.
    MapGui shortMap;
    start(shortMap, 800.0f, 400.0f, 138.6f);
    EXPECT_FLOAT_EQ(shortMap.wWholeMap, 400.0f);

    map.wholemapShow();
    map.UpdateMe(1.0f);
    ASSERT_EQ(map.Step, MapGui::stateWhole);
    EXPECT_EQ(map.rectMap, (ScreenRect{2400.0f - map.wWholeMap, 0.0f, map.wWholeMap, map.wWholeMap}));
    for (glm::vec2 w : {glm::vec2(0.0f, 0.0f), glm::vec2(-1257.0f, -1095.0f), glm::vec2(1200.0f, 300.0f)}) {
        const glm::vec2 gui = map.WholeMapPoint(w.x, w.y);
        EXPECT_TRUE(map.rectMap.contains(gui.x, gui.y));
        const glm::vec2 back = map.WorldFromWholeMap(gui);
        EXPECT_NEAR(back.x, w.x, 0.05f);
        EXPECT_NEAR(back.y, w.y, 0.05f);
    }
    // North is up on the screen: a point further north is drawn higher (smaller GUI y).
    EXPECT_LT(map.WholeMapPoint(0.0f, 100.0f).y, map.WholeMapPoint(0.0f, 0.0f).y);
}

TEST(MapGuiTest, MiniMapWindowCentresTheCarUnclamped) {
    MapGui map;
    start(map);
    const ScreenRect atOrigin = map.MiniMapWindow(0.0f, 0.0f);
    EXPECT_NEAR(atOrigin.x, 0.35f, 1e-6f);
    EXPECT_NEAR(atOrigin.y, 0.35f, 1e-6f);
    EXPECT_NEAR(atOrigin.width, 0.3f, 1e-6f);
    EXPECT_NEAR(map.MiniMapWindow(1700.0f, 0.0f).x, 0.85f, 1e-6f);  // half past the right edge
    EXPECT_NEAR(map.MiniMapWindow(0.0f, -1700.0f).y, -0.15f, 1e-6f);
    // The mini-map is the map button's square, with the arrow at its centre.
    EXPECT_EQ(map.rectMap, (ScreenRect{800.0f - 138.6f, 0.0f, 138.6f, 138.6f}));
    EXPECT_NEAR(map.centerPlayer.x, map.rectMap.centerX(), 1e-4f);
    EXPECT_NEAR(map.centerPlayer.y, map.rectMap.centerY(), 1e-4f);
}

// Grow in a tenth of a second, show the markers only once fully open, shrink back; a request
// restarts from the size drawn now; an inactive map ignores requests but finishes its animation.
TEST(MapGuiTest, ShowHideAnimationAndInactiveMap) {
    MapGui map;
    start(map);
    int sounds = 0;
    map.playSound = [&] { ++sounds; };
    EXPECT_EQ(map.CurrentView(), MapGui::View::MiniMap);

    EXPECT_TRUE(map.wholemapShow());
    map.UpdateMe(0.05f);
    EXPECT_EQ(map.CurrentView(), MapGui::View::WholePicture);
    EXPECT_NEAR(map.currentW, (138.6f + 457.38f) / 2.0f, 1e-2f);
    EXPECT_NEAR(map.rectMap.xMax(), 800.0f, 1e-3f);  // anchored to the top-right corner
    EXPECT_EQ(map.rectMap.y, 0.0f);

    // Hide half-way: shrink from the size drawn now.
    const float midway = map.currentW;
    EXPECT_TRUE(map.wholemapHide());
    EXPECT_EQ(map.wFrom, midway);
    map.UpdateMe(0.2f);
    EXPECT_EQ(map.Step, MapGui::stateMini);
    EXPECT_FLOAT_EQ(map.currentW, 138.6f);

    // Hide at rest: the sound plays, nothing moves.
    EXPECT_TRUE(map.wholemapHide());
    map.UpdateMe(0.2f);
    EXPECT_FLOAT_EQ(map.currentW, 138.6f);
    EXPECT_EQ(sounds, 3);

    map.wholemapShow();
    map.isActive = false;
    EXPECT_FALSE(map.wholemapHide());
    EXPECT_EQ(sounds, 4);
    EXPECT_EQ(map.CurrentView(), MapGui::View::Nothing);
    map.UpdateMe(0.2f);
    EXPECT_EQ(map.Step, MapGui::stateWhole);
    EXPECT_FLOAT_EQ(map.currentW, map.wWholeMap);
}

// The map opens only while driving or waiting to drive; elsewhere (a briefing, the pause) the
// press takes the hide path: the sound answers, the size stays.
TEST(MapGuiTest, ShowRequestOpensOnlyInDrivingSteps) {
    for (int step : {0, 1, 3, 5, 6, 8, 9, 10, 11}) {
        Config = ConfigState{};
        Config.Step = step;
        MapGui map;
        start(map);
        int sounds = 0;
        map.playSound = [&] { ++sounds; };
        const bool opens = step == 1 || step == 5;
        EXPECT_EQ(map.ShowRequest(true), opens) << step;
        map.UpdateMe(1.0f);
        EXPECT_EQ(map.Step, opens ? MapGui::stateWhole : MapGui::stateMini) << step;
        EXPECT_EQ(sounds, 1) << step;
        map.ShowRequest(false);
        map.UpdateMe(1.0f);
        EXPECT_EQ(map.Step, MapGui::stateMini) << step;
    }
    Config = ConfigState{};
}

// Spots on the picture get a marker centred on their projection with the number below its top;
// spots off the picture are left out rather than drawn over the rest of the screen.
TEST(MapGuiTest, SpotMarkersClipSpotsOffThePicture) {
    MapGui map;
    start(map);
    map.allLevelPositions = {{1, {0.0f, 0.0f, 0.0f}}, {2, {2500.0f, 0.0f, 0.0f}}, {3, {-800.0f, 10.0f, 1200.0f}}, {4, {0.0f, 0.0f, -1800.0f}}};
    map.wholemapShow();
    map.UpdateMe(1.0f);
    const auto markers = map.SpotMarkers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].ID, 1);
    EXPECT_EQ(markers[1].ID, 3);
    EXPECT_NEAR(markers[0].rect.centerX(), map.rectMap.centerX(), 1e-3f);
    EXPECT_NEAR(markers[0].rect.centerY(), map.rectMap.centerY(), 1e-3f);
    EXPECT_NEAR(markers[0].rect.width, 0.05f * map.wWholeMap, 1e-4f);
    EXPECT_NEAR(markers[0].label.y, markers[0].rect.y + 0.16f * markers[0].rect.width, 1e-4f);
    EXPECT_NEAR(markers[0].label.height, 0.6f * markers[0].rect.width, 1e-4f);
    for (const auto& m : markers) {
        EXPECT_TRUE(map.rectMap.contains(m.rect.centerX(), m.rect.centerY()));
    }
}

// The arrow turns clockwise by the car's heading, and keeps it for a car on its roof.
TEST(MapGuiTest, ArrowAngleIsTheCarsHeading) {
    using engine::quat::euler;
    EXPECT_NEAR(MapGui::ArrowAngle(euler(0.0f, 0.0f, 0.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(MapGui::ArrowAngle(euler(0.0f, 90.0f, 0.0f)), 90.0f, 1e-3f);
    EXPECT_NEAR(MapGui::ArrowAngle(euler(0.0f, 250.0f, 0.0f)), 250.0f, 1e-3f);
    EXPECT_NEAR(MapGui::ArrowAngle(euler(10.0f, 45.0f, 180.0f)), 45.0f, 1e-3f);
}

// The authoring image: a spot at the origin marks the centre pixel and its four neighbours;
// crosses at the edges are clipped; spots off the picture write nothing at all.
TEST(GenerateMapTest, CrossesAreClippedAndOffPictureSpotsSkipped) {
    const MapImage centre = GenerateMap::Render({{0.0f, 0.0f, 0.0f}}, 512);
    EXPECT_EQ(redPixels(centre), 5);
    for (auto [x, y] : {std::pair{256, 256}, {255, 256}, {257, 256}, {256, 255}, {256, 257}}) {
        EXPECT_EQ(centre.pixel(x, y), MapImage::kRed) << x << "," << y;
    }
    EXPECT_EQ(centre.pixel(0, 0), MapImage::kTransparent);

    // (-1700, -1700) is pixel (0, 0): two arms fall off the image. (1699.9, 0) rounds to 512, past
    // the last column: skipped, as are spots far out and non-finite ones.
    GenerateMap g({{-1700.0f, 0.0f, -1700.0f}, {1699.9f, 0.0f, 0.0f}, {9.0e9f, 0.0f, 9.0e9f}}, 512);
    EXPECT_EQ(g.ProjectionMap(1699.9f), 512);
    EXPECT_EQ(g.onClickGenerate(), 2);
    EXPECT_EQ(redPixels(g.myMiniMap), 3);
    EXPECT_EQ(g.myMiniMap.pixel(0, 0), MapImage::kRed);
    EXPECT_EQ(g.myMiniMap.pixel(1, 0), MapImage::kRed);
    EXPECT_EQ(g.myMiniMap.pixel(0, 1), MapImage::kRed);
    // Rows count upward: +z is up, so a northern spot sits near the top row of the file.
    const MapImage north = GenerateMap::Render({{0.0f, 0.0f, 1600.0f}}, 512);
    const int y = GenerateMap({}, 512).ProjectionMap(1600.0f);
    ASSERT_EQ(north.pixel(256, y), MapImage::kRed);
    const auto rows = north.TopDownRows();
    const size_t fileRow = static_cast<size_t>(511 - y);
    EXPECT_EQ(rows[(fileRow * 512 + 256) * 4 + 0], 255);
    EXPECT_EQ(rows[(fileRow * 512 + 256) * 4 + 3], 255);
    EXPECT_EQ(GenerateMap::MinimapPath("/data/game"), "/data/game/../Minimap.png");
}

TEST(MapImageTest, WritesOffTheImageChangeNothing) {
    MapImage img(4, 3);
    const auto before = img.bytes();
    EXPECT_FALSE(img.setPixel(4, 0, MapImage::kRed));
    EXPECT_FALSE(img.setPixel(0, 3, MapImage::kRed));
    EXPECT_FALSE(img.setPixel(-1, 1, MapImage::kRed));
    EXPECT_FALSE(img.DrawCross(-1, 1));
    EXPECT_FALSE(img.DrawCross(2, 3));
    EXPECT_EQ(img.bytes(), before);
    EXPECT_TRUE(img.DrawCross(3, 2));  // top-right corner: only the centre and two arms fit
    EXPECT_EQ(redPixels(img), 3);
    EXPECT_EQ(img.bytes().size(), 4u * 3u * 4u);
    EXPECT_EQ(MapImage(0, 5).bytes().size(), 0u);
}
