// Fast sine and cosine by table lookup (1024 entries, no interpolation: ~0.35 degree steps) for
// per-frame code. Filled once per process by start-up; a lookup before that fills them first.
// Owned by the process.
#pragma once

#include <array>

class CosSinFast {
public:
    static constexpr int lookupTableSize = 1024;
    static inline std::array<float, lookupTableSize> mSin{};
    static inline std::array<float, lookupTableSize> mCos{};
    static inline float mconst = 0.0f;  // entries per radian

    static void InitTab();
    static bool filled() { return s_filled; }
    static float Sine(float radians);
    static float Cose(float radians);

private:
    static int index(float radians);
    static inline bool s_filled = false;
};
