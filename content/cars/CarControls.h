// Scene pieces the player car needs around it, for any driving scene: the six touch controls under
// the controls layer's object ("LeftPad", "RightPad", "SteerPad", "BreakButton", "MapButton",
// "CenterPad"; their zones come from ManageGUI's layout) and the chase camera "Main Camera".
#pragma once

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace content {

void buildTouchControls(engine::Scene& scene, engine::Object& guiControl);
engine::Object& buildChaseCamera(engine::Scene& scene);

}  // namespace content
