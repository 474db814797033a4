/*
 * Overwrites the rotation each late update with the quaternion onCreate built from KeepRot;
 * changing KeepRot afterwards has no effect by itself.
 */
#include "game/car/KeepUpright.h"

#include "engine/scene/Transform.h"

void KeepUpright::onLateUpdate() { transform().setRotation(WantedRot); }
