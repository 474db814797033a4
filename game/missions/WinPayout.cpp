#include "game/missions/WinPayout.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <climits>

WinPayout::Result WinPayout::Apply(engine::SettingsStore& store, const OneMission& mission, int nbStar) {
    Result r;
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
    // A save edited to hold nearly INT_MAX coins must not wrap to a debt.
    Config.COINS = r.coinsBefore > INT_MAX - r.prize ? INT_MAX : r.coinsBefore + r.prize;
    r.coinsAfter = Config.COINS;

    r.achievement = AchievementFor(store, r.coinsAfter);
    if (r.achievement != 0) SettingsKeys::achiev(r.achievement).write(store, 1);

    SettingsKeys::coins.write(store, Config.COINS);
    r.saved = store.save();
    if (!r.saved) engine::log(engine::LogLevel::Warning, "win: the payout could not be saved yet; it stays pending");
    return r;
}

int WinPayout::AchievementFor(const engine::SettingsStore& store, int coins) {
    for (int n = 1; n <= kAchievementCount; ++n) {
        if (SettingsKeys::achiev(n).read(store) == 0 && coins >= kAchievementCoins[n - 1]) return n;
    }
    return 0;
}
