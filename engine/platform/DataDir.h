// Where the game keeps its private files (settings store, painted bodies).
#pragma once

#include <string>

namespace engine {

// The per-user folder under the XDG data home (SDL's preference path); created if missing.
// Empty when there is none (no HOME): callers then keep settings in memory.
std::string defaultDataDir(const std::string& appName);

}  // namespace engine
