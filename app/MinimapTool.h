// The development tool behind --write-minimap: the transparent authoring image with a red cross at
// every mission spot, written as "Minimap.png" next to the data folder. Never runs during play.
#pragma once

#include <string>

namespace app {

// Returns the process exit code: 0 written, 2 when the picture cannot be written.
int writeMinimap(const std::string& dataDir);

}  // namespace app
