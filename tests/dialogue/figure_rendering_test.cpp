// The form check that the fuzz targets apply to figures: it must take every
// figure the calculator can write and refuse what is not one.

#include "dialogue/figure_format.h"
#include "support/figure_rendering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace vexlar;

namespace {

TEST(FigureRendering, TakesTheFormsOfTheNumberFormat)
{
    for (const char* text :
         {"0", "inf", "-inf", "nan", "15", "-15", "14.999", "0.001", "0.0001", "999999", "123456", "1234.57",
          "0.000123457", "1e-05", "1.5e+06", "-2.14748e+09", "3.40282e+38", "1.4013e-45", "1e+06"})
        EXPECT_TRUE(isFigureRendering(text)) << text;
}

TEST(FigureRendering, RefusesWhatIsNotAFigure)
{
    for (const char* text :
         {"",        "-",       "-0",       "+1",      "015",          "1.",     ".5",    "1.50",
          "0.0",     "1234567", "1234.567", "0.00001", "100000.5",     "1e5",    "1e+5",  "1e+005",
          "1.0e+06", "10e+06",  "1e+05",    "1e-04",   "1.234567e+08", "1e+39",  "1e-46", "Inf",
          "NaN",     "-nan",    "15%",      " 15",     "1,5",          "1e+06x", "e+06",  "0x1p+3"})
        EXPECT_FALSE(isFigureRendering(text)) << '"' << text << '"';
}

// Every kind of single-precision value, by a sweep over its bit patterns.
TEST(FigureRendering, TakesTheFigureOfEverySingleValue)
{
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
        const auto pattern = static_cast<std::uint32_t>(bits);
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        const std::string text = formatFigure(value);
        ASSERT_TRUE(isFigureRendering(text)) << text << " for bits " << pattern;
    }
}

} // namespace
