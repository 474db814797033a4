// Reads a whole file the game finds in its folders, refusing anything that is not a regular file
// (a named pipe would block the start forever, a device would never end) or is larger than the
// caller allows. Stateless; used by the sound and image loaders.
#pragma once

#include "engine/base/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RegularFile {
public:
    static Result<std::vector<std::uint8_t>> read(const std::string& path, std::size_t maxBytes);
};

}  // namespace engine
