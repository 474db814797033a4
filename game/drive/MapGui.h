// The mini-map in the top-right corner and the whole-city map it grows into: window of the map
// picture around the car, grow/shrink animation, mission-spot markers and the car's arrow, all in
// GUI pixels (origin top-left). Lives on "MapButton"; set up by ManageGUI before the first frame.
#pragma once

#include "game/ui/MapProjection.h"
#include "game/ui/ScreenRect.h"

#include "engine/base/Quat.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
}

class MapGui : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "MapButton";

    // Map states (MapGui.Step), independent of Config.Step.
    static constexpr int stateMini = 0;
    static constexpr int stateGrowing = 1;
    static constexpr int stateShrinking = 2;
    static constexpr int stateWhole = 3;

    // A mission spot: its number and world position (StartMission of "Missions").
    struct Spot {
        int ID = 0;
        glm::vec3 position{0.0f};
    };
    // One spot on the whole map: the marker square and its number label.
    struct Marker {
        int ID = 0;
        ScreenRect rect;
        ScreenRect label;
    };
    // What the GUI pass draws this frame.
    enum class View { Nothing,
                      MiniMap,
                      WholePicture,
                      WholeMap };

    // Scene data.
    std::string txtMap = "img/map";
    std::string txtPlayer = "img/mapplayer";
    std::string txtLevel = "img/maplevel";
    float Speed = 10.0f;       // 1/s: an animation lasts 1 / Speed
    float ZoomMiniMap = 0.3f;  // side of the mini-map's window, fraction of the picture

    float ZoomMiniMapDIV2 = 0.15f;
    ScreenRect rectMap;         // where the map is drawn, GUI px
    ScreenRect rectMiniPlayer;  // the arrow in the mini-map
    ScreenRect rectMiniMap;     // the mini-map's window on the picture, texture coordinates (v up)
    float wMiniMap = 0.0f;
    float wWholeMap = 0.0f;
    float wFrom = 0.0f;
    float currentW = 0.0f;
    float wMiniPlayer = 0.0f;
    float wWholePlayer = 0.0f;
    float wWholeLevel = 0.0f;
    float wStar = 0.0f;
    glm::vec2 centerPlayer{0.0f};
    int Step = stateMini;
    float timeStep = 0.0f;
    float ratioMap2D3D = 0.0f;  // whole-map px per world unit
    bool initFont = false;
    bool isActive = true;  // false while a mission runs: nothing drawn, requests ignored
    float screenWidth = 800.0f;
    float screenHeight = 480.0f;
    // Scene data: the band at the top the whole map leaves clear (the coin counter stays readable
    // while the map is open), in the drift HUD's canvas units (480 to the screen's height).
    float wholeMapTop = 0.0f;
    float wholeTopPx = 0.0f;  // the same in pixels, from StartMe

    float playerAngle = 0.0f;                       // the arrow's clockwise turn this frame, degrees
    engine::Handle<engine::Object> playerPosition;  // the car "Player"
    std::vector<Spot> allLevelPositions;            // the mission spots, in scene order
    // The city's map picture (north up), set by the scene; nothing is drawn without it.
    engine::render::TexturePtr mapPicture;
    // Plays the show/hide sound of the map object once (audio hookup).
    std::function<void()> playSound;

    // Set-up from the map button's side, the screen and the clear band over the whole map, in pixels.
    void StartMe(float mapButtonSide, float screenW, float screenH, float topPx = 0.0f);
    // Set-up in the scene: the side from ManageGUI's layout, the car and the spots looked up.
    void StartMe();

    // Grow to / shrink from the whole map, from the side drawn now. False (not even the sound)
    // while inactive.
    bool wholemapShow();
    bool wholemapHide();
    // A show (b true) or hide request from the map button: the whole map opens only while driving
    // or waiting to drive (Config.Step 1 or 5); any other request takes the hide path, so the
    // sound still answers the press. True when the map grows.
    bool ShowRequest(bool b);
    // The animation; runs whatever isActive is, so a started animation always completes.
    void UpdateMe(float dt);

    MapProjection wholeMap() const { return MapProjection{wWholeMap}; }
    // Offset in px of a world coordinate from the whole map's left (x) or top (-z) edge.
    float ProjectionMap(float v) const { return wholeMap().ProjectionMap(v); }
    // A world point on the screen's whole map, GUI px, and back.
    glm::vec2 WholeMapPoint(float x, float z) const;
    glm::vec2 WorldFromWholeMap(const glm::vec2& gui) const;
    // The mini-map's window on the picture for a car at (x, z): the car at its centre, not clamped.
    ScreenRect MiniMapWindow(float x, float z) const;
    // Markers of the spots whose centre lies on the whole map; a spot off it is left out.
    std::vector<Marker> SpotMarkers() const;
    // The car's arrow on the whole map for a car at (x, z).
    ScreenRect WholeMapArrow(float x, float z) const;
    // Clockwise on-screen turn of the arrow: the car's heading, degrees in [0, 360).
    static float ArrowAngle(const engine::quat::Quat& carRotation);

    View CurrentView() const;
    // Font size of the spot numbers ("GameLabelMission").
    static int MissionLabelFontSize();

    void onUpdate() override;
    void onGui() override;

private:
    void startAnimation(int state);
};
