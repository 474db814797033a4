/*
 * Draws a random number once at creation and on a 1 queues both cross-fades together, so both
 * delays count from that moment and neither waits for the other.
 */
#include "game/menu/ManAnimMenu.h"

#include "game/core/Utils.h"

#include "engine/scene/Object.h"
#include "engine/render/PoseAnimator.h"

void ManAnimMenu::onCreate() {
    if (Utils::nbRandom(4) != 1) return;
    invoke("AnimPhone", kPhoneAtS, [this] { AnimPhone(); });
    invoke("AnimWaiting", kWaitingAtS, [this] { AnimWaiting(); });
}

void ManAnimMenu::AnimPhone() {
    if (auto* a = object().getComponent<engine::render::PoseAnimator>()) a->crossFade(kPhone, kFade);
}

void ManAnimMenu::AnimWaiting() {
    if (auto* a = object().getComponent<engine::render::PoseAnimator>()) a->crossFade(kWaiting, kFade);
}
