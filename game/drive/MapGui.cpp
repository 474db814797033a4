/*
 * Draws the map in the screen's top right corner, either as a small window that follows the car or
 * as the whole picture with numbered mission spots. StartMe must run first: it works out both
 * sizes in pixels and sets isActive, without which nothing is shown or animated. Show and hide
 * requests only start an animation; onUpdate then advances it, resizes rectMap and refreshes the
 * car's window and heading. onGui draws from that shared state, and Step decides which of the
 * views appears.
 */
#include "game/drive/MapGui.h"

#include "game/core/Config.h"
#include "game/core/StartUp.h"
#include "game/ui/ScreenPainter.h"
#include "game/ui/HudPainter.h"
#include "game/car/CarHud.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <string>

#include <algorithm>
#include <cmath>

// Every later size derives from mapButtonSide. On an 800 x 480 screen with a side of 120 and topPx
// 60, the whole map is min(420, 396) = 396 wide; with a side of 150 it would be min(420, 495) =
// 420, so it still ends at the screen's bottom edge.
void MapGui::StartMe(float mapButtonSide, float screenW, float screenH, float topPx) {
    initFont = false;
    isActive = true;
    screenWidth = screenW;
    screenHeight = screenH;
    wMiniMap = mapButtonSide;
    wholeTopPx = std::clamp(topPx, 0.0f, 0.5f * screenH);
    wWholeMap = std::min(screenH - wholeTopPx, 3.3f * wMiniMap);
    ZoomMiniMapDIV2 = ZoomMiniMap / 2.0f;
    currentW = wMiniMap;
    wMiniPlayer = 0.1f * wMiniMap;
    wWholePlayer = 0.05f * wWholeMap;
    wWholeLevel = wWholePlayer;
    wStar = 0.6f * wWholeLevel;
    ratioMap2D3D = wWholeMap / MapProjection::kWorldSide;
    Step = stateMini;
    timeStep = 0.0f;
    rectMap = {screenW - wMiniMap, 0.0f, wMiniMap, wMiniMap};
    rectMiniPlayer = {rectMap.centerX() - wMiniPlayer / 2.0f, rectMap.centerY() - wMiniPlayer / 2.0f, wMiniPlayer,
                      wMiniPlayer};
    centerPlayer = {rectMiniPlayer.centerX(), rectMiniPlayer.centerY()};
    rectMiniMap = {0.0f, 0.0f, ZoomMiniMap, ZoomMiniMap};
}

// Takes the small map's side from the HUD's map button. Without a CarHud the side stays 0, so both
// map sizes become 0 and onGui draws nothing.
void MapGui::StartMe() {
    const auto& screen = engine().screen();
    // The longer side counts as the width, so the layout is landscape whichever way round the
    // screen reports itself.
    const float sw = static_cast<float>(std::max(screen.width, screen.height));
    const float sh = static_cast<float>(std::min(screen.width, screen.height));
    float side = 0.0f;
    if (engine::Object* gui = scene().findIncludingInactive(CarHud::kObjectName)) {
        if (auto* hud = gui->getComponent<CarHud>()) side = hud->ControlsLayout().MapButton.width;
    }
    const auto* gui = engine().module<engine::ui::Gui>();
    // wholeMapTop is measured on a screen 480 high: at a height of 960 and a canvas scale of 1 it
    // doubles.
    StartMe(side, sw, sh, wholeMapTop * sh / 480.0f * (gui ? gui->canvasScale : 1.0f));
    if (engine::Object* car = scene().findIncludingInactive(StartUp::kPlayer)) playerPosition = car->handle();
}

// Starts from the present width, not from a fixed end, so a reversal halfway through continues
// without a jump.
void MapGui::startAnimation(int state) {
    Step = state;
    timeStep = 0.0f;
    wFrom = currentW;
    if (playSound) playSound();
}

bool MapGui::wholemapShow() {
    if (!isActive) return false;
    startAnimation(stateGrowing);
    return true;
}

bool MapGui::wholemapHide() {
    if (!isActive) return false;
    startAnimation(stateShrinking);
    return true;
}

// True only when the map starts to open. A request to show it outside the two driving steps hides
// it instead, and the answer is false even when the shrinking has begun.
bool MapGui::ShowRequest(bool b) {
    const bool driving = Config.Step == ConfigState::stepInGame || Config.Step == ConfigState::stepInGameButNotReady;
    if (b && driving) return wholemapShow();
    wholemapHide();
    return false;
}

// timeStep runs from 0 to 1, so a change of size takes 1 / Speed in the units of dt; a Speed of 2
// needs 0.5.
void MapGui::UpdateMe(float dt) {
    if (Step != stateGrowing && Step != stateShrinking) return;
    const float to = Step == stateGrowing ? wWholeMap : wMiniMap;
    timeStep += dt * Speed;
    if (timeStep < 1.0f) {
        currentW = engine::mathf::lerp(wFrom, to, timeStep);
    } else {
        // Sets the exact end width, as a long frame can carry timeStep past 1.
        currentW = to;
        Step = Step == stateGrowing ? stateWhole : stateMini;
    }
    // The map slides down into its place under the clear band as it grows.
    const float grown = wWholeMap > wMiniMap ? std::clamp((currentW - wMiniMap) / (wWholeMap - wMiniMap), 0.0f, 1.0f) : 0.0f;
    // The right edge stays on the screen's edge. Growing from 120 to 396 on an 800 wide screen
    // with a top of 60, a width of 258 is half grown: x is 542 and y is 30.
    rectMap = {screenWidth - currentW, grown * wholeTopPx, currentW, currentW};
}

// ToPicture counts from the picture's own corner, so the corner of rectMap is added here and taken
// off again in WorldFromWholeMap.
glm::vec2 MapGui::WholeMapPoint(float x, float z) const {
    return glm::vec2(rectMap.x, rectMap.y) + wholeMap().ToPicture(x, z);
}

glm::vec2 MapGui::WorldFromWholeMap(const glm::vec2& gui) const {
    return wholeMap().ToWorld(gui - glm::vec2(rectMap.x, rectMap.y));
}

// Centred on the given point in texture units, and not clamped: near the world's edge the window
// reaches outside 0 to 1.
ScreenRect MapGui::MiniMapWindow(float x, float z) const {
    const glm::vec2 uv = MapProjection::ToTexture(x, z);
    return {uv.x - ZoomMiniMapDIV2, uv.y - ZoomMiniMapDIV2, ZoomMiniMap, ZoomMiniMap};
}

std::vector<MapGui::Marker> MapGui::SpotMarkers() const {
    std::vector<Marker> out;
    const MapProjection proj = wholeMap();
    for (const Spot& s : allLevelPositions) {
        const glm::vec2 onPicture = proj.ToPicture(s.position.x, s.position.z);
        // Spots off the picture get no marker, so the result can be shorter than
        // allLevelPositions.
        if (!proj.OnPicture(onPicture)) continue;
        const glm::vec2 c = glm::vec2(rectMap.x, rectMap.y) + onPicture;
        Marker m;
        m.ID = s.ID;
        m.rect = {c.x - wWholeLevel / 2.0f, c.y - wWholeLevel / 2.0f, wWholeLevel, wWholeLevel};
        m.label = {m.rect.x, m.rect.y + 0.16f * wWholeLevel, wWholeLevel, wStar};
        out.push_back(m);
    }
    return out;
}

ScreenRect MapGui::WholeMapArrow(float x, float z) const {
    const glm::vec2 c = WholeMapPoint(x, z);
    return {c.x - wWholePlayer / 2.0f, c.y - wWholePlayer / 2.0f, wWholePlayer, wWholePlayer};
}

float MapGui::ArrowAngle(const engine::quat::Quat& carRotation) {
    // The heading of the car's nose over the ground: unlike the Euler yaw it stays the car's
    // heading when the car lies on its roof.
    const glm::vec3 f = carRotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // With the nose pointing straight up or down its ground part is almost zero and atan2 would
    // give a meaningless heading, so the Euler yaw stands in.
    if (f.x * f.x + f.z * f.z < 1e-8f) return engine::quat::toEuler(carRotation).y;
    // x comes before z, so +Z is 0 degrees and +X is 90; -X gives -90, which repeat turns into
    // 270.
    return engine::mathf::repeat(std::atan2(f.x, f.z) * engine::mathf::kRad2Deg, 360.0f);
}

// Shrinking already counts as the small map, so the numbered spots vanish on its first frame,
// while growing shows the bare picture until full size.
MapGui::View MapGui::CurrentView() const {
    if (!isActive) return View::Nothing;
    switch (Step) {
        case stateMini:
        case stateShrinking: return View::MiniMap;
        case stateGrowing: return View::WholePicture;
        default: return View::WholeMap;
    }
}

int MapGui::MissionLabelFontSize() { return static_cast<int>(std::lround(10.0f * Config.WidthRatio)); }

void MapGui::onUpdate() {
    UpdateMe(engine().time().deltaTime());
    // Without a car the last window and angle stay as they are.
    if (engine::Object* car = playerPosition.get()) {
        const glm::vec3 p = car->transform().position();
        rectMiniMap = MiniMapWindow(p.x, p.z);
        playerAngle = ArrowAngle(car->transform().rotation());
    }
}

void MapGui::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    const View view = CurrentView();
    if (!gui || !mapPicture || view == View::Nothing || rectMap.width <= 0.0f) return;
    using R = engine::ui::Rect;
    HudPainter::Begin(*gui, HudPainter::kHudDepth);
    const R map = HudPainter::FromPixels(rectMap);
    ScreenPainter::Frame(*gui, {map.x - 3.0f, map.y, map.width + 3.0f, map.height + 3.0f}, "DialogPanel", 8.0f);
    const R inner = ScreenPainter::Inset(map, 2.0f, 2.0f);
    if (view == View::MiniMap) {
        // The window around the car; its texture coordinates have v up, the Gui's v down.
        const ScreenRect& w = rectMiniMap;
        gui->drawTextureWithTexCoords(inner, mapPicture, {w.x, 1.0f - w.y - w.height, w.width, w.height});
        // The spots inside the window, as small dots (numbers only on the whole map).
        const float dot = std::max(inner.width * 0.09f, 6.0f);
        for (const Spot& spot : allLevelPositions) {
            const glm::vec2 uv = MapProjection::ToTexture(spot.position.x, spot.position.z);
            // With a window from 0.4 to 0.6 both ways, a spot at (0.45, 0.45) gives fx 0.25 and fy
            // 0.75: v grows upwards, so a low v lies far down the drawn map.
            const float fx = (uv.x - w.x) / w.width, fy = 1.0f - (uv.y - w.y) / w.height;
            // Written as a negation so that a NaN, which fails every comparison, is skipped too.
            if (!(fx >= 0.0f && fx <= 1.0f && fy >= 0.0f && fy <= 1.0f)) continue;
            const glm::vec2 c{inner.x + fx * inner.width, inner.y + fy * inner.height};
            ScreenPainter::Frame(*gui, {c.x - dot * 0.5f, c.y - dot * 0.5f, dot, dot}, "DialogHeader", dot * 0.5f);
        }
        // The arrow keeps its place and only turns, because the window moves with the car.
        const R arrow = ScreenPainter::Scaled(HudPainter::FromPixels(rectMiniPlayer), 1.6f);
        gui->drawTexture(arrow, HudPainter::Arrow(playerAngle));
        return;
    }
    gui->drawTexture(inner, mapPicture);
    if (view != View::WholeMap) return;
    for (const Marker& m : SpotMarkers()) {
        const R r = HudPainter::FromPixels(m.rect);
        ScreenPainter::Frame(*gui, r, "DialogHeader", r.width * 0.3f);
        gui->label(r, std::to_string(m.ID), "GameLabelMission");
    }
    if (engine::Object* car = playerPosition.get()) {
        const glm::vec3 p = car->transform().position();
        const R arrow = ScreenPainter::Scaled(HudPainter::FromPixels(WholeMapArrow(p.x, p.z)), 1.6f);
        gui->drawTexture(arrow, HudPainter::Arrow(playerAngle));
    }
}
