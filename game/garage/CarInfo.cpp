/*
 * Wheel lookup that gives null past the end, and a side test on the sign of local x.
 */
#include "game/garage/CarInfo.h"

engine::Object* CarInfo::wheel(size_t i) const { return i < wheels.size() ? wheels[i].get() : nullptr; }

bool CarInfo::isRightSide(const engine::Object& mount) { return mount.transform().localPosition().x > 0.0f; }
