// Scene pieces the player car needs around it, for any driving scene: the six touch controls under
// the controls layer's object ("LeftPad", "RightPad", "SteerPad", "BreakButton", "MapButton",
// "CenterPad"; their zones come from ManageGUI's layout), the dashboard "ToolBoard" and the map on
// "MapButton", and the chase camera "Main Camera".
#pragma once

#include "engine/render/Texture.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace content {

void buildTouchControls(engine::Scene& scene, engine::Object& guiControl);
// The dashboard under the controls layer (hidden with it) reading the player's car, and the map
// on the map button drawing the given picture.
void buildDashboard(engine::Scene& scene, engine::Object& guiControl, engine::render::TexturePtr mapPicture);
engine::Object& buildChaseCamera(engine::Scene& scene);
// The ring of tyre marks every car of a driving scene lays into.
engine::Object& buildSkidMarks(engine::Scene& scene);

}  // namespace content
