// Marks the ears of the scene (usually on the camera): spatial sources fade with distance from it
// and pan by its right axis. The first one found is used. A Component with no state.
#pragma once

#include "engine/scene/Component.h"

namespace engine::audio {

class AudioListener : public Component {};

}  // namespace engine::audio
