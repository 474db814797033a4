/*
 * Pays for collected bonus stars and decides which of the others are active. onCreate() claims the
 * stars below this object and reads the saved count; each star then calls GetOneMore() when the
 * car touches it. onUpdate() switches stars by distance in free ride, and ActiveAllStars()
 * switches them all at once. Available on each star is the shared truth: a taken star is not
 * activated again by either.
 */
#include "game/missions/StarsMain.h"

#include "game/car/DriftManager.h"

#include "game/core/Config.h"
#include "game/core/Wallet.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Utils.h"
#include "game/missions/FindBonus.h"
#include "game/missions/StarsOne.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <string>

void StarsMain::onCreate() {
    for (StarsOne* s : object().getComponentsInChildren<StarsOne>(true)) {
        // Claiming the stars here saves them the search for a collector in their own onStart().
        s->myStars = handle<StarsMain>();
        allStars.push_back(s->handle<StarsOne>());
    }
    findStars = SettingsKeys::findstars.read(engine().store());
    if (engine::Object* p = scene().findIncludingInactive(StarsOne::kPlayer)) player = p->handle();
    CheckStarIds(object());
}

// Marks the star as taken, pays and saves, hides it, then shows the effect and the notice. A star
// without Available returns false before anything changes.
bool StarsMain::GetOneMore(StarsOne& star) {
    if (!star.Available) return false;
    // Taken first: a second collider of the car entering in the same step finds it gone.
    star.Available = false;

    engine::SettingsStore& store = engine().store();
    // Capped so the count cannot exceed the total, even if the stored number was already at it.
    findStars = std::min(findStars + 1, kStarCount);
    // The coins, the star's mark and the count in one save.
    const Wallet::Change paid = Wallet::Earn(store, GiveCoins, [&](engine::SettingsStore& s) {
        // The key is built from the ID, and StarsOne::onStart() reads the same key to decide
        // whether to hide the star.
        SettingsKeys::star(std::to_string(star.ID)).write(s, 1);
        SettingsKeys::findstars.write(s, findStars);
    });
    if (!paid.saved) engine::log(engine::LogLevel::Warning, "bonus star: could not be saved yet; it stays pending");

    // The position is needed for the effect, which is placed 1 unit above where the star was.
    const glm::vec3 pos = star.transform().position();
    star.object().setActive(false);

    engine::AssetRegistry& assets = engine().assets();
    if (!balloonExplode.empty() && assets.has(balloonExplode)) {
        assets.instantiate(scene(), balloonExplode, pos + glm::vec3(0.0f, 1.0f, 0.0f), transform().rotation());
    }
    engine::Object* notice = !FindBonusUi.empty() && assets.has(FindBonusUi) ? assets.instantiate(scene(), FindBonusUi)
                                                                             : nullptr;
    FindBonus* bonus = notice ? notice->getComponentInChildren<FindBonus>(true) : nullptr;
    // Without a packaged notice, or with one that holds no FindBonus, a bare object is made, so
    // the player is told in either case.
    if (!bonus) bonus = &scene().createObject("FindBonus").addComponent<FindBonus>();
    bonus->txtText = "你得到 " + Utils::FormatSpaceNumber(GiveCoins) + " 金币 !";
    // The total is written out in the text, so it has to change together with kStarCount.
    bonus->txtText2 = fmt::format("(奖金 : {} / 10)", findStars);
    Utils::Log(engine(), fmt::format("bonus star {} collected: {} / 10", star.ID, findStars));
    // The counter moves with the notice, not at the next drift.
    if (DriftManager* hud = scene().findObjectOfType<DriftManager>(true)) hud->ShowCoinsGain(paid.amount);
    return true;
}

void StarsMain::ActiveAllStars(bool yes) {
    for (const auto& h : allStars) {
        // Switching on leaves collected stars hidden; switching off hides them all.
        if (StarsOne* s = h.get()) s->object().setActive(yes && s->Available);
    }
}

void StarsMain::onUpdate() {
    // Distance checks run only while the refresh flag is up and no mission is under way, so they
    // do not bring back stars hidden for a run.
    if (!Config.refreshObjectQuality || Config.MissionStep != ConfigState::mstepNone) return;
    // The car may be made after the stars (start-up creates it): look again on a pulse.
    if (!player) {
        if (engine::Object* found = scene().find(StarsOne::kPlayer)) player = found->handle();
    }
    const engine::Object* p = player.get();
    if (!p) return;
    const glm::vec3 at = p->transform().position();
    for (const auto& h : allStars) {
        StarsOne* s = h.get();
        if (!s || !s->Available) continue;
        // Reaches stars through the handle list, so one that was switched off for being too far
        // away can be switched on again when the car returns.
        s->object().setActive(Utils::DistanceFast(s->transform().position(), at) <= Config.ObjectDistance);
    }
}

// An ID is reported at its second appearance and skipped after that. For 3, 5, 3, 3, 5 the result
// is 3, 5.
std::vector<int> StarsMain::DuplicateStarIds(const std::vector<int>& ids) {
    std::vector<int> dups;
    for (size_t i = 0; i < ids.size(); ++i) {
        const bool seenBefore = std::find(ids.begin(), ids.begin() + static_cast<long>(i), ids[i]) != ids.begin() + static_cast<long>(i);
        if (seenBefore && std::find(dups.begin(), dups.end(), ids[i]) == dups.end()) dups.push_back(ids[i]);
    }
    return dups;
}

bool StarsMain::CheckStarIds(const engine::Object& mainStars) {
    std::vector<int> ids;
    for (const StarsOne* s : mainStars.getComponentsInChildren<StarsOne>(true)) ids.push_back(s->ID);
    const std::vector<int> dups = DuplicateStarIds(ids);
    // Stars with the same ID share a saved mark, so collecting one would hide the other at the
    // next start. This only logs; onCreate() carries on whatever the result.
    for (int id : dups) {
        engine::logf(engine::LogLevel::Error, "bonus stars: ID {} is used by more than one star; they share one key",
                     id);
    }
    return dups.empty();
}
