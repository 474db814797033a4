/*
 * Grades a run's points into stars and prices those stars in coins, using the same two percentages
 * for both.
 */
#include "game/core/OneMission.h"

#include <cmath>

// Gives 1 even below the goal, so the win must be decided beforehand. With star1 = 1000 and star3
// = 50, 1500 points earn 3 stars.
int OneMission::NbStarFor(float points) const {
    const float goal = star1;
    if (points >= goal + goal * star3 / 100.0f) return 3;
    if (points >= goal + goal * star2 / 100.0f) return 2;
    return 1;
}

int OneMission::CoinPrize(int nbStar) const {
    const float c = static_cast<float>(coin);
    if (nbStar == 3) return static_cast<int>(std::lround(c * star3 / 100.0f + c));
    if (nbStar == 2) return static_cast<int>(std::lround(c * star2 / 100.0f + c));
    return coin;
}
