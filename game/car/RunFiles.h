// Where recorded drives live in the data folder (replays/): the best run of each mission
// ("mission-N-best.run") and the last run driven ("last.run"), and the rules between them: a run
// replaces the best only when it is a better win. Every refusal to read is one log line and no
// recording. Stateless; used by the recorder, the ghost, the replay screen and --replay.
#pragma once

#include "game/car/RunRecording.h"

#include <functional>
#include <optional>
#include <string>

class RunFiles {
public:
    static constexpr const char* kFolder = "replays";

    // "" when there is no data folder (then nothing is kept).
    static std::string Folder(const std::string& dataDir);
    static std::string BestPath(const std::string& dataDir, int mission);
    static std::string LastPath(const std::string& dataDir);
    static std::string FreeRidePath(const std::string& dataDir);

    // The recording at path for this build, or nothing with one log line (missing is quiet).
    static std::optional<RunRecording> Load(const std::string& path);
    static std::optional<RunRecording> LoadBest(const std::string& dataDir, int mission);

    // Writes the run as the last run, and as its mission's best when it beats the one kept (or
    // none is kept, or it cannot be read). True when it became the best.
    static bool SaveRun(const std::string& dataDir, const RunRecording& run, const std::function<void()>& atStage = {});
};
