// The build's simulation version: a short digest of the sources that decide how a drive turns out
// (driving, cars, courses, scoring), made by the build. Two builds with the same figure drive
// alike to the bit; a recording from another figure is not shown.
#pragma once

const char* SimulationVersion();
