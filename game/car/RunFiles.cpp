/*
 * Names the recording files and decides which ones a finished drive overwrites. SaveRun writes the
 * last run first, whatever the result, then reads the kept best through LoadBest and replaces it
 * only with a better win. Without a data folder the paths are empty, so Load finds nothing and
 * SaveRun stops at once.
 */
#include "game/car/RunFiles.h"

#include "game/core/SimulationVersion.h"

#include "engine/base/Log.h"

#include <filesystem>

std::string RunFiles::Folder(const std::string& dataDir) {
    return dataDir.empty() ? std::string() : dataDir + "/" + kFolder;
}

std::string RunFiles::BestPath(const std::string& dataDir, int mission) {
    return dataDir.empty() ? std::string() : Folder(dataDir) + "/mission-" + std::to_string(mission) + "-best.run";
}

std::string RunFiles::LastPath(const std::string& dataDir) {
    return dataDir.empty() ? std::string() : Folder(dataDir) + "/last.run";
}

std::string RunFiles::FreeRidePath(const std::string& dataDir) {
    return dataDir.empty() ? std::string() : Folder(dataDir) + "/free-ride.run";
}

std::optional<RunRecording> RunFiles::Load(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    // Passing this build's version makes a recording from another simulation count as none, so the
    // next win replaces such a best.
    auto r = RunRecording::load(path, SimulationVersion());
    if (!r) {
        engine::logf(engine::LogLevel::Warning, "replay: '{}' not used: {}", path, r.error().message);
        return std::nullopt;
    }
    return std::move(r.value());
}

std::optional<RunRecording> RunFiles::LoadBest(const std::string& dataDir, int mission) {
    return Load(BestPath(dataDir, mission));
}

bool RunFiles::SaveRun(const std::string& dataDir, const RunRecording& run, const std::function<void()>& atStage) {
    if (dataDir.empty()) return false;
    std::error_code ec;
    // The error is dropped here because a missing folder shows up as a failed write below.
    std::filesystem::create_directories(Folder(dataDir), ec);
    if (!run.save(LastPath(dataDir), atStage)) {
        engine::logf(engine::LogLevel::Warning, "replay: cannot write '{}'", LastPath(dataDir));
    }
    // A free ride has mission 0 and so never gets a best file.
    if (run.mission <= 0 || !run.won) return false;
    const std::optional<RunRecording> best = LoadBest(dataDir, run.mission);
    if (best && !run.betterThan(*best)) return false;
    if (!run.save(BestPath(dataDir, run.mission), atStage)) {
        engine::logf(engine::LogLevel::Warning, "replay: cannot write '{}'", BestPath(dataDir, run.mission));
        return false;
    }
    return true;
}
