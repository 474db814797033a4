// The drift HUD canvas "CanvasDrift": gauge, points and multiplier, end-of-drift score, the coin
// total with its gain, and the race panel (time, lap, points to go, bonus, damage bar, wrong-way
// sign, direction arrow), with the DriftManager that drives them. Built off; the car turns it on.
#pragma once

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace content {

// The bottom edge of the free ride's coin counter, canvas units from the top (480 to the screen).
constexpr float kCoinCounterBottom = 52.0f;

engine::Object& buildDriftHud(engine::Scene& scene);

}  // namespace content
