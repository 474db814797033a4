// What a won run pays: the mission's best stars (never lowered), the coin prize of its group and
// star count, and at most one coin achievement. All keys are written, then the store is saved
// once, so a killed process keeps either the whole payout or none of it. Pure: no scene, no GUI.
// Called by WinGui at the verdict of a run.
#pragma once

#include "engine/store/SettingsStore.h"
#include "game/core/OneMission.h"

#include <array>

class WinPayout {
public:
    static constexpr int kAchievementCount = 5;
    // Coins owned that earn "achiev1" .. "achiev5".
    static constexpr std::array<int, kAchievementCount> kAchievementCoins{1500, 4000, 7000, 8500, 10000};

    struct Result {
        int storedStarsBefore = 0;
        int storedStarsAfter = 0;
        int coinsBefore = 0;
        int prize = 0;
        int coinsAfter = 0;
        int achievement = 0;  // 1..5 when this win earned one, else 0
        bool saved = false;   // the store's save returned true
    };

    // Pays a win of `nbStar` stars (1..3) at `mission` into Config.COINS and the store.
    static Result Apply(engine::SettingsStore& store, const OneMission& mission, int nbStar);
    // The first achievement still unearned whose threshold `coins` reaches; 0 when none.
    static int AchievementFor(const engine::SettingsStore& store, int coins);
};
