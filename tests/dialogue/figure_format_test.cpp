/*
 * Checks formatFigure against a table of single-precision values and the exact text each must
 * give. The cases fall into three groups: plain notation, scientific notation, and special values.
 * Each FormatCase pairs a value with its expected text, and the one parameterised test compares
 * them.
 */
#include "dialogue/figure_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vexlar;

namespace {

struct FormatCase {
    float value;
    const char* text;
};

// googletest finds this by argument-dependent lookup and uses it to name a failing case by its
// expected text.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.text;
}

class FormatFigure : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFigure, WritesSixSignificantDigits)
{
    EXPECT_EQ(GetParam().text, formatFigure(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(Plain, FormatFigure,
                         ::testing::Values(FormatCase{15.0f, "15"}, FormatCase{14.999f, "14.999"},
                                           FormatCase{0.001f, "0.001"}, FormatCase{-0.001f, "-0.001"},
                                           FormatCase{0.5f, "0.5"}, FormatCase{0.0001f, "0.0001"},
                                           FormatCase{123456.0f, "123456"}, FormatCase{999999.4f, "999999"},
                                           // Rounded to six digits, then trailing zeros go.
                                           FormatCase{2.0000004f, "2"}, FormatCase{1234.5678f, "1234.57"}));

// Exponent form is expected once six rounded digits no longer fit plain notation: 0.0001 stays
// plain, but 0.00001 gives 1e-05.
INSTANTIATE_TEST_SUITE_P(
    Scientific, FormatFigure,
    ::testing::Values(FormatCase{0.00001f, "1e-05"}, FormatCase{1500000.0f, "1.5e+06"},
                      // Rounds to a million, which no longer fits plain notation.
                      FormatCase{999999.5f, "1e+06"}, FormatCase{2147483648.0f, "2.14748e+09"},
                      FormatCase{-2147483648.0f, "-2.14748e+09"},
                      FormatCase{std::numeric_limits<float>::max(), "3.40282e+38"},
                      FormatCase{std::numeric_limits<float>::min(), "1.17549e-38"},
                      FormatCase{std::numeric_limits<float>::denorm_min(), "1.4013e-45"}));

// Both zeros give "0" and both NaNs give "nan", dropping the sign, while the infinities keep
// theirs.
INSTANTIATE_TEST_SUITE_P(Special, FormatFigure,
                         ::testing::Values(FormatCase{0.0f, "0"}, FormatCase{-0.0f, "0"},
                                           FormatCase{std::numeric_limits<float>::infinity(), "inf"},
                                           FormatCase{-std::numeric_limits<float>::infinity(), "-inf"},
                                           FormatCase{std::numeric_limits<float>::quiet_NaN(), "nan"},
                                           FormatCase{-std::numeric_limits<float>::quiet_NaN(), "nan"}));

} // namespace
