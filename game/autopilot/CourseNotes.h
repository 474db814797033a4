// What the autopilot knows of each course before it drives it: for each mission spot, the settings
// of its hands that differ from the general ones (names from PilotTuning's table), read from the
// course notes' text. Lines it cannot read are skipped and listed, each with its line number.
// Plain data; made by the app from the game's notes, held by the mission autopilot.
#pragma once

#include "game/autopilot/PilotTuning.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CourseNotes {
public:
    static constexpr int kSpots = 8;

    // source names the text in the problems ("course-notes.txt:12: ...").
    static CourseNotes parse(std::string_view text, std::string_view source);

    // The spot's settings over the ones given; a spot without notes leaves them as they are.
    void applyTo(int spot, PilotTuning& tuning) const;
    const std::vector<std::string>& problems() const { return m_problems; }

private:
    struct Note {
        float PilotTuning::*field;
        float value;
    };
    std::array<std::vector<Note>, kSpots + 1> m_spots;  // index: spot 1..8
    std::vector<std::string> m_problems;
};
