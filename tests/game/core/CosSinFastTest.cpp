/*
 * Compares the table-based sine and cosine with the standard library and pins how angles wrap into
 * the 1024 entries. InitTab must run first, because the lookups read the table it fills.
 */
#include "game/core/CosSinFast.h"

#include "CoreTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using CosSinFastTest = CoreTest;

TEST_F(CosSinFastTest, LookupsAgainstTheLibrary) {
    CosSinFast::InitTab();
    EXPECT_FLOAT_EQ(CosSinFast::mconst, 1024.0f / 6.2831855f);
    const float pi = 3.14159265f;
    EXPECT_EQ(CosSinFast::Sine(2 * pi), CosSinFast::mSin[0]) << "2 pi wraps to entry 0";
    EXPECT_EQ(CosSinFast::Sine(0), CosSinFast::mSin[0]);
    EXPECT_EQ(CosSinFast::Cose(0), 1.0f);
    // -pi/2 times 1024 / (2 pi) is -256, which wraps to -256 + 1024 = 768.
    EXPECT_EQ(CosSinFast::Sine(-pi / 2), CosSinFast::mSin[768]) << "negative angles wrap, never index below 0";
    EXPECT_NEAR(CosSinFast::Sine(-pi / 2), -1.0f, 1e-5f);
    EXPECT_EQ(CosSinFast::Sine(-1e-9f), CosSinFast::mSin[0]) << "a hair below 0 must not read past the end";
    EXPECT_EQ(CosSinFast::Sine(std::numeric_limits<float>::quiet_NaN()), CosSinFast::mSin[0]);
    // No interpolation: within one table step (2 pi / 1024) of the true value over several turns.
    const float step = 6.2831855f / 1024.0f;
    // The range covers a little over three turns each way, and the extra 1 % of a step leaves room
    // for float rounding.
    for (float a = -20.0f; a < 20.0f; a += 0.037f) {
        ASSERT_NEAR(CosSinFast::Sine(a), std::sin(a), step * 1.01f) << a;
        ASSERT_NEAR(CosSinFast::Cose(a), std::cos(a), step * 1.01f) << a;
    }
}

}  // namespace
