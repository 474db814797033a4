/*
 * Works out what a win earns and writes it through the settings store. Apply writes the stars key
 * without saving, then lets Wallet::Earn add the coins and run the achievement write, so that one
 * save covers all three.
 */
#include "game/missions/WinPayout.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Wallet.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <climits>

WinPayout::Result WinPayout::Apply(engine::SettingsStore& store, const OneMission& mission, int nbStar) {
    Result r;
    // The clamped count is used for both the stored stars and the prize.
    if (nbStar < 1 || nbStar > 3) {
        engine::logf(engine::LogLevel::Warning, "win: {} stars for mission {}; paid as 1", nbStar, mission.Id);
        nbStar = std::clamp(nbStar, 1, 3);
    }

    const IntKey starsKey = SettingsKeys::mission(mission.Id);
    r.storedStarsBefore = starsKey.read(store);
    r.storedStarsAfter = std::max(r.storedStarsBefore, nbStar);
    if (r.storedStarsAfter != r.storedStarsBefore) starsKey.write(store, r.storedStarsAfter);

    r.coinsBefore = Config.COINS;
    r.prize = mission.CoinPrize(nbStar);
    // Judged on the balance with the prize included: 1400 plus 200 reaches the 1500 threshold.
    r.achievement = AchievementFor(store, Wallet::Plus(r.coinsBefore, r.prize));
    // Stars, coins and the achievement in one save.
    const Wallet::Change paid = Wallet::Earn(store, r.prize, [&](engine::SettingsStore& s) {
        if (r.achievement != 0) SettingsKeys::achiev(r.achievement).write(s, 1);
    });
    r.coinsAfter = paid.balance;
    r.saved = paid.saved;
    if (!r.saved) engine::log(engine::LogLevel::Warning, "win: the payout could not be saved yet; it stays pending");
    return r;
}

int WinPayout::AchievementFor(const engine::SettingsStore& store, int coins) {
    // The lowest unearned one wins: 4500 coins with none earned gives 1, and 2 has to wait for a
    // later win.
    for (int n = 1; n <= kAchievementCount; ++n) {
        if (SettingsKeys::achiev(n).read(store) == 0 && coins >= kAchievementCoins[n - 1]) return n;
    }
    return 0;
}
