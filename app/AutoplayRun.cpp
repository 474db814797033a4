/*
 * Carries an autopilot run from the options to its verdict. The constructor settles the data
 * folder, which main reads before it builds the engine; install then hands the pilots to that
 * engine, and report asks them for their figures after the run. The engine owns the pilots and
 * only raw pointers stay here, so report needs the engine still alive.
 */
#include "app/AutoplayRun.h"

#include "content/autopilot/CourseNotesText.h"
#include "game/autopilot/CourseNotes.h"
#include "game/autopilot/FreeRideAutopilot.h"
#include "game/autopilot/MissionAutopilot.h"

#include "engine/app/Engine.h"
#include "engine/base/JsonLine.h"
#include "engine/base/Log.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace app {

AutoplayRun::AutoplayRun(const Options& o) : m_mission(o.autoplayMission), m_free(o.autoplayFree), m_trial(o.pilotTune), m_dataDir(o.dataDir) {
    if (!active() || !m_dataDir.empty()) return;
    // A proof starts from nothing: no stars, coins or car of an earlier game.
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorra-autoplay-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern's own buffer, so pattern must be writable. On
    // failure m_dataDir stays empty, and main then falls back on the per-user folder.
    if (char* made = mkdtemp(pattern.data())) {
        m_tempDir = made;
        m_dataDir = m_tempDir;
    } else {
        engine::log(engine::LogLevel::Warning, "autoplay: no temporary data folder; using the per-user one");
    }
}

AutoplayRun::~AutoplayRun() {
    // Only a folder made here is deleted; one given with --data-dir leaves m_tempDir empty. The
    // error_code form keeps a failed removal from throwing out of the destructor.
    if (m_tempDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_tempDir, ec);
}

void AutoplayRun::install(engine::Engine& eng) {
    if (m_mission > 0) {
        CourseNotes notes = CourseNotes::parse(content::courseNotesText(), content::kCourseNotesFile);
        for (const std::string& p : notes.problems()) engine::logf(engine::LogLevel::Warning, "autopilot: {}", p);
        m_missionPilot = &eng.addModule(std::make_unique<MissionAutopilot>(m_mission, true, std::move(notes), m_trial));
    }
    if (m_free) m_freePilot = &eng.addModule(std::make_unique<FreeRideAutopilot>(7, m_trial));
}

void AutoplayRun::report(engine::Engine& eng, double wallSeconds) const {
    engine::JsonLine line;
    if (m_missionPilot) m_missionPilot->addTo(line);
    if (m_freePilot) m_freePilot->addTo(line);
    line.add("wall_time", wallSeconds).add("data_dir", m_tempDir.empty() ? m_dataDir : std::string("temporary"));
    eng.emit(m_missionPilot ? "autoplay_mission" : "autoplay_free", line);
}

}  // namespace app
