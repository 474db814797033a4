/*
 * Answers sine and cosine from two shared tables, turning an angle into a table position that both
 * lookups share.
 */
#include "game/core/CosSinFast.h"

#include "game/core/Config.h"

#include <cmath>

void CosSinFast::InitTab() {
    const float twoPi = 6.2831855f;
    mconst = static_cast<float>(lookupTableSize) / twoPi;
    // The angle is accumulated step by step, as the tables have always been built.
    const float step = twoPi / static_cast<float>(lookupTableSize);
    float angle = 0.0f;
    for (int i = 0; i < lookupTableSize; ++i) {
        mSin[static_cast<size_t>(i)] = std::sin(angle);
        mCos[static_cast<size_t>(i)] = std::cos(angle);
        angle += step;
    }
    s_filled = true;
}

int CosSinFast::index(float radians) {
    if (!s_filled) InitTab();
    // NaN and infinity read entry 0 (sine 0, cosine 1); converting them to int below would be
    // undefined.
    if (!std::isfinite(radians)) return 0;
    const float twoPi = Config.TwoPi > 0.0f ? Config.TwoPi : 6.2831855f;
    float wrapped = std::fmod(radians, twoPi);
    if (wrapped < 0.0f) wrapped += twoPi;
    if (wrapped >= twoPi) wrapped = 0.0f;  // -tiny + 2pi rounds up to 2pi
    // About 162.97 entries per radian: 1.0 gives entry 162, and -1.0 wraps to 5.283 and gives 861.
    // The clamps keep the index inside the table even if Config.TwoPi differs from the constant
    // behind mconst.
    int i = static_cast<int>(std::floor(wrapped * mconst));
    if (i < 0) i = 0;
    if (i > lookupTableSize - 1) i = lookupTableSize - 1;
    return i;
}

float CosSinFast::Sine(float radians) { return mSin[static_cast<size_t>(index(radians))]; }

float CosSinFast::Cose(float radians) { return mCos[static_cast<size_t>(index(radians))]; }
