// The command line's autopilot runs: puts the mission or free-ride autopilot into the engine, gives
// a run without --data-dir a fresh temporary data folder (removed at the end), and prints the last
// JSON line with the verdict or the free-ride figures.
#pragma once

#include "app/CommandLine.h"

#include <string>

namespace engine {
class Engine;
}
class FreeRideAutopilot;
class MissionAutopilot;

namespace app {

class AutoplayRun {
public:
    explicit AutoplayRun(const Options& o);
    ~AutoplayRun();
    AutoplayRun(const AutoplayRun&) = delete;
    AutoplayRun& operator=(const AutoplayRun&) = delete;

    bool active() const { return m_mission > 0 || m_free; }
    // The data folder the run uses: the given one, or a fresh temporary one.
    const std::string& dataDir() const { return m_dataDir; }
    // Adds the autopilot; call before the first scene loads.
    void install(engine::Engine& eng);
    // The last line of the run.
    void report(engine::Engine& eng, double wallSeconds) const;

private:
    int m_mission = 0;
    bool m_free = false;
    std::string m_trial;  // the autopilot's settings over its own, "name=value,..."
    std::string m_dataDir;
    std::string m_tempDir;  // made here and removed at the end
    MissionAutopilot* m_missionPilot = nullptr;
    FreeRideAutopilot* m_freePilot = nullptr;
};

}  // namespace app
