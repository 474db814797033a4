#include "engine/platform/DataDir.h"

#include "engine/base/Log.h"

#include <SDL.h>

namespace engine {

std::string defaultDataDir(const std::string& appName) {
    // SDL_GetPrefPath needs no subsystem; with an empty organisation it is <data home>/<app>/.
    char* p = SDL_GetPrefPath("", appName.c_str());
    if (!p) {
        logf(LogLevel::Warning, "no per-user data folder ({}); settings stay in memory", SDL_GetError());
        return {};
    }
    std::string path(p);
    SDL_free(p);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace engine
