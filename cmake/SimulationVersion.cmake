# Writes OUT with the SHA-256 of every source that decides how a drive turns out (driving, the
# cars, the courses, scoring), so recordings of one build are told from those of another.
file(GLOB_RECURSE files LIST_DIRECTORIES false ${ROOT}/engine/physics/* ${ROOT}/engine/vehicle/*
     ${ROOT}/game/car/* ${ROOT}/game/missions/* ${ROOT}/content/cars/* ${ROOT}/content/city/*)
list(SORT files)
set(all "")
foreach(f IN LISTS files)
  file(SHA256 ${f} h)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  string(APPEND all "${rel} ${h}\n")
endforeach()
string(SHA256 sum "${all}")
string(SUBSTRING ${sum} 0 16 short)
set(text "#include \"game/core/SimulationVersion.h\"\n\nconst char* SimulationVersion() { return \"${short}\"; }\n")
file(WRITE ${OUT} "${text}")
