// The command line of build/vantorra: flags to options, with one clear message and exit code 2 for
// anything wrong. Pure parsing; main() acts on the result.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string scene;  // empty: the game's first scene
    bool headless = false;
    long long frames = -1;
    double seconds = -1.0;
    double dt = 1.0 / 60.0;
    std::string dataDir;   // empty: the per-user folder
    std::string cacheDir;  // empty: the per-user cache folder
    int width = 1280;
    int height = 720;
    bool resolutionGiven = false;
    float dpi = 0.0f;
    bool touch = false;
    bool json = false;
    bool bench = false;
    std::string inputScript;
    std::string screenshot;
    std::string replay;        // a recorded drive to play back
    float replayTime = -1.0f;  // s into it to hold (for a screenshot); negative: play it through
    std::string audioOut;      // non-empty: the mixer's output is recorded there as a WAV
    bool verbose = false;
    bool writeMinimap = false;
    std::string pilotLab;        // non-empty: run the autopilot's flat-ground course lab and exit
    std::string pilotTune;       // the autopilot's settings for a trial, "name=value,..."
    bool fullscreen = false;     // start the window fullscreen (F11 toggles it)
    std::optional<int> quality;  // -1 low, 0 normal, 1 high for this run; unset: the stored level
    std::optional<int> traffic;  // traffic cars in the city for this run; unset: the level's count
    int autoplayMission = 0;     // 1..24: the autopilot plays this mission; 0: none
    bool autoplayFree = false;   // the autopilot cruises the city in free ride
};

// Missions the autopilot can be asked to play.
inline constexpr int kAutoplayMissions = 24;

struct ParseOutcome {
    std::optional<Options> options;  // set when the game should run
    int exitCode = 0;                // otherwise: 0 after --help/--version, 2 on a bad command line
    std::string output;              // what to print (help text or the error)
};

ParseOutcome parseCommandLine(int argc, const char* const* argv);

}  // namespace app
