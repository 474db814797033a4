// The ten bonus stars of free ride (on "MainStars", their parent): pays a collected star once —
// its "star-" + ID flag, the count "findstars" and the coins written, then one save, so a killed
// process keeps all three or none — shows the notice, hides stars during missions and culls them
// by distance on the quality manager's refresh pulse. Also the content check of unique star IDs.
#pragma once

#include "game/missions/StarCollector.h"

#include "engine/base/Handle.h"

#include <string>
#include <vector>

namespace engine {
class Object;
}
class StarsOne;

class StarsMain : public StarCollector {
public:
    using StarCollector::kMainStars;
    static constexpr int kStarCount = 10;

    // Scene data.
    int GiveCoins = 10000;       // coins per star
    std::string balloonExplode;  // packaged effect made where a star is collected; empty: none
    std::string FindBonusUi;     // packaged notice; empty: a plain FindBonus object

    std::vector<engine::Handle<StarsOne>> allStars;
    int findStars = 0;
    engine::Handle<engine::Object> player;

    void onCreate() override;
    void onUpdate() override;

    // Pays `star` if it is still available; false (nothing paid) otherwise.
    bool GetOneMore(StarsOne& star) override;
    void ActiveAllStars(bool yes);

    // The IDs that occur more than once (each listed once, in first-seen order).
    static std::vector<int> DuplicateStarIds(const std::vector<int>& ids);
    // Content check over the stars below `mainStars`: logs and returns false on a duplicate ID.
    static bool CheckStarIds(const engine::Object& mainStars);
};
