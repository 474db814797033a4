// What the autopilot knows of each course before it drives it: settings of its hands that differ
// from the general ones, as "name=value,..." (the names of PilotTuning::fields()). A driver learns
// each course's pace and slide; these were found by scripts/tune-pilot, which drives a course again
// and again with the settings varied and keeps what scored best. Pure data; read by the mission
// autopilot.
#pragma once

class CourseNotes {
public:
    // The notes for the course at mission spot 1..8; empty when the general settings serve.
    static const char* forSpot(int spot);
};
