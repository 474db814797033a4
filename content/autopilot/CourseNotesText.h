// The autopilot's course notes as the build read them from content/autopilot/course-notes.txt
// (data a tuner edits, not code): the text, read by CourseNotes::parse.
#pragma once

namespace content {

inline constexpr const char* kCourseNotesFile = "course-notes.txt";
const char* courseNotesText();

}  // namespace content
