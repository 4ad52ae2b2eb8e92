/*
 * Checks that integer addition, narrowing and floating-point conversion stay inside the int range
 * or the given bounds; two parameterised suites run one assertion per table row, and a plain test
 * covers narrowing.
 */
#include "values/IntRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
constexpr int kMost = std::numeric_limits<int>::max();
constexpr int kLeast = std::numeric_limits<int>::min();

struct SAddCase
{
    int value;
    // Wider than value, so a single step can cross the whole int range.
    int64_t step;
    int sum;
};

class AddWithinIntTest : public testing::TestWithParam<SAddCase>
{
};

// Sums within the range are exact; past either end they hold at that end.
TEST_P(AddWithinIntTest, AddsExactlyWithinTheRangeAndHoldsAtItsEnds)
{
    const SAddCase& c = GetParam();
    EXPECT_EQ(AddWithinInt(c.value, c.step), c.sum);
}

// From kLeast, a step of 2 * kMost + 1 = 4294967295 lands exactly on kMost; cut to 32 bits first,
// it would become -1 and the sum would stay at kLeast.
INSTANTIATE_TEST_SUITE_P(Ends, AddWithinIntTest,
                         testing::Values(SAddCase{5, -1, 4}, SAddCase{-5, 3, -2}, SAddCase{kMost, 0, kMost},
                                         SAddCase{kMost, 1, kMost}, SAddCase{kMost - 1, 1, kMost},
                                         SAddCase{kMost, -1, kMost - 1}, SAddCase{kLeast, -1, kLeast},
                                         SAddCase{kLeast + 1, -1, kLeast}, SAddCase{kLeast, 1, kLeast + 1},
                                         SAddCase{kLeast, int64_t(kMost) * 2 + 1, kMost},
                                         SAddCase{kMost, -int64_t(kMost) * 2 - 1, kLeast},
                                         SAddCase{0, std::numeric_limits<int64_t>::max(), kMost},
                                         SAddCase{0, std::numeric_limits<int64_t>::min(), kLeast}));

TEST(IntRange, ClampToIntKeepsTheRangeAndHoldsAtItsEnds)
{
    EXPECT_EQ(ClampToInt(-7), -7);
    // Widened before the addition, because kMost + 1 in int would itself overflow.
    EXPECT_EQ(ClampToInt(int64_t(kMost) + 1), kMost);
    EXPECT_EQ(ClampToInt(int64_t(kLeast) - 1), kLeast);
}

struct SFloatCase
{
    double value;
    int converted;
};

class FloatToIntWithinTest : public testing::TestWithParam<SFloatCase>
{
};

// Truncated toward zero within -10 .. 10; not a number gives 3.
TEST_P(FloatToIntWithinTest, TruncatesWithinTheBoundsAndGivesTheFallbackForNotANumber)
{
    const SFloatCase& c = GetParam();
    EXPECT_EQ(FloatToIntWithin(c.value, -10, 10, 3), c.converted);
}

// -2.9 gives -2, where rounding down would give -3. 1e30 and the infinities have no int value and
// casting them is undefined, so the bounds have to be applied before the cast.
INSTANTIATE_TEST_SUITE_P(Values, FloatToIntWithinTest,
                         testing::Values(SFloatCase{2.9, 2}, SFloatCase{-2.9, -2}, SFloatCase{10.5, 10},
                                         SFloatCase{1e30, 10}, SFloatCase{-1e30, -10},
                                         SFloatCase{std::numeric_limits<double>::infinity(), 10},
                                         SFloatCase{-std::numeric_limits<double>::infinity(), -10},
                                         SFloatCase{std::nan(""), 3}));
} // namespace
} // namespace Tarvo
