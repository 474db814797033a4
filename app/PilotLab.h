// The development tool behind --pilot-lab: the autopilot's hands tried on the city's courses laid on
// flat open ground, away from the city's terrain, walls and traffic, each driven from its start and
// from a start shifted a little. Leaving a band of the road's width plus a verge counts as a crash
// (the city has walls, water and trees there). Fifty times faster than a drive in the city, so a
// search over the pilot's settings can try thousands: scripts/tune-pilot --lab. It scores general
// settings; the course notes are searched in the city itself. Never runs during play.
#pragma once

#include <string>

namespace app {

// spots: "all" or digits of mission spots ("2378"). Drives with the autopilot's general settings,
// the trial's settings ("name=value,...") over them. Prints a JSON line per course drive and a last "pilot_lab" line with
// the score. Returns the exit code: 0, or 2 when the spots are not understood.
int runPilotLab(const std::string& spots, const std::string& trial);

}  // namespace app
