#include "estimate/garrison_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace vexlar;

namespace {

constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// The worked example: 3 foreigners, 2 foreign tiles, the other civ ahead in
// culture, WLTKD, culture 300 against 100, a garrison of 2 at distance 1.
GarrisonInputs exampleCity()
{
    GarrisonInputs city;
    city.foreigners = 3;
    city.resistors = 1;
    city.foreignTiles = 2;
    city.cultureFactor = 2;
    city.conditionFactor = 0.5f;
    city.foreignCulture = 300;
    city.ownCulture = 100;
    city.garrison = 2;
    city.distance = 1.0f;
    return city;
}

// Only foreigners, culture and garrison set; every factor 1, distance 1.
GarrisonInputs plainCity(std::int32_t foreigners, std::int32_t foreignCulture, std::int32_t ownCulture,
                         std::int32_t garrison)
{
    GarrisonInputs city;
    city.foreigners = foreigners;
    city.foreignCulture = foreignCulture;
    city.ownCulture = ownCulture;
    city.garrison = garrison;
    city.distance = 1.0f;
    return city;
}

struct EstimateCase {
    const char* name;
    GarrisonInputs inputs;
    float requiredGarrison;
    float percent;
};

void PrintTo(const EstimateCase& c, std::ostream* os)
{
    *os << c.name;
}

// Same value, where NaN equals NaN and the sign of an infinity counts.
void expectSameFigure(float expected, float actual)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else
        EXPECT_EQ(expected, actual);
}

class EstimateGarrison : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateGarrison, GivesBothFigures)
{
    const EstimateCase& c = GetParam();
    const GarrisonEstimate estimate = estimateGarrison(c.inputs);
    expectSameFigure(c.requiredGarrison, estimate.requiredGarrison);
    expectSameFigure(c.percent, estimate.percent);
}

GarrisonInputs withForeignCulture(GarrisonInputs city, std::int32_t foreignCulture)
{
    city.foreignCulture = foreignCulture;
    return city;
}

GarrisonInputs withGarrisonAndDistance(GarrisonInputs city, std::int32_t garrison, float distance)
{
    city.garrison = garrison;
    city.distance = distance;
    return city;
}

GarrisonInputs withNoForeigners(GarrisonInputs city)
{
    city.foreigners = 0;
    city.foreignTiles = 0;
    return city;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EstimateGarrison,
    ::testing::Values(
        EstimateCase{"Example", exampleCity(), 15.0f, 14.999f},
        // 99 / 100 is 0 in whole numbers, so nothing is required.
        EstimateCase{"ForeignCultureBelowOwn", withForeignCulture(exampleCity(), 99), 0.0f, -0.001f},
        // Distance 0 and garrison 0: the garrison term is 0 / 0.
        EstimateCase{"StartingValues", GarrisonInputs{}, 0.0f, notANumber},
        // 5 / (2000 * 0.25) = 0.01 comes off the 15.
        EstimateCase{"ClosestDistance", withGarrisonAndDistance(exampleCity(), 5, 0.25f), 15.0f,
                     static_cast<float>(15.0 - 0.01)},
        EstimateCase{"NoForeigners", withNoForeigners(exampleCity()), 0.0f, -0.001f},
        EstimateCase{"DistanceZeroPositiveGarrison", withGarrisonAndDistance(exampleCity(), 2, 0.0f), 15.0f,
                     -infinity},
        EstimateCase{"DistanceZeroNegativeGarrison", withGarrisonAndDistance(exampleCity(), -2, 0.0f), 15.0f,
                     infinity},
        // -7 / 2 truncates toward zero to -3.
        EstimateCase{"NegativeQuotientTruncatesTowardZero", plainCity(1, -7, 2, 0), -3.0f, -3.0f},
        EstimateCase{"NegativeFactorsCarryThrough", plainCity(-4, 3, 1, 0), -12.0f, -12.0f},
        // 2^24 + 3 rounds up to 2^24 + 4 as a float, but the percent starts
        // from the exact 2^24 + 3 and lands on 2^24 + 2.
        EstimateCase{"PercentUsesUnroundedProduct", plainCity(16777219, 1, 1, 1), 16777220.0f, 16777218.0f},
        // Double the smallest normal float, less 1 / (2000 * the largest
        // float): in double precision the term is 1.47e-42; 2000 times the
        // largest float in single precision would be infinite and the term 0.
        EstimateCase{"DistanceTermBeyondSinglePrecision",
                     [] {
                         GarrisonInputs city = plainCity(1, 1, 1, 1);
                         city.foreignTiles = 1;
                         city.conditionFactor = -std::numeric_limits<float>::min();
                         city.distance = -std::numeric_limits<float>::max();
                         return city;
                     }(),
                     -2.3509887e-38f, -2.35084171e-38f},
        // The garrison term, 9.13438523e43, is beyond the largest float, and
        // so is p, 9.13438566e43; their difference is not. Rounded to a
        // float apart, the term would be infinite and the percent -inf.
        EstimateCase{"GarrisonTermBeyondSinglePrecision",
                     [] {
                         GarrisonInputs city = plainCity(int32Max, 1, 1, int32Max);
                         city.conditionFactor = 4.2535296e34f;
                         city.distance = std::numeric_limits<float>::min();
                         return city;
                     }(),
                     infinity, 4.3386001e36f},
        // Each factor rounds the running double in turn: (3 * 1249041865 *
        // 0.177710861f) * 255 is 169805753488.5355, from which the garrison
        // term leaves 0.92172241; with the condition taken after the culture
        // quotient, 169805753488.53552 would leave 0.92175293.
        EstimateCase{"FactorsRoundedInTheirOrder",
                     [] {
                         GarrisonInputs city = plainCity(1249041865, 255, 1, 1073741852);
                         city.cultureFactor = 3;
                         city.conditionFactor = 0.177710861f;
                         city.distance = 3.1616768e-06f;
                         return city;
                     }(),
                     169805758464.0f, 0.921722412f},
        // The largest count plus one tile does not wrap around to negative.
        EstimateCase{"SumBeyondThirtyTwoBits",
                     [] {
                         GarrisonInputs city = plainCity(int32Max, 1, 1, 0);
                         city.foreignTiles = 1;
                         return city;
                     }(),
                     2147483648.0f, 2147483648.0f},
        EstimateCase{"SumBelowThirtyTwoBits",
                     [] {
                         GarrisonInputs city = plainCity(int32Min, 1, 1, 0);
                         city.foreignTiles = -1;
                         return city;
                     }(),
                     -2147483649.0f, -2147483649.0f},
        // The one quotient that leaves the 32-bit range.
        EstimateCase{"MostNegativeOverMinusOne", plainCity(1, int32Min, -1, 0), 2147483648.0f, 2147483648.0f},
        // Whole-number division by zero: the quotient is the real limit.
        EstimateCase{"OwnCultureZeroPositiveForeign", plainCity(1, 5, 0, 2), infinity, infinity},
        EstimateCase{"OwnCultureZeroNegativeForeign", plainCity(1, -5, 0, 2), -infinity, -infinity},
        EstimateCase{"OwnCultureZeroBothZero", plainCity(1, 0, 0, 2), notANumber, notANumber},
        // 0 foreigners times an infinite quotient is not a number.
        EstimateCase{"OwnCultureZeroNoForeigners", plainCity(0, 5, 0, 2), notANumber, notANumber}),
    [](const ::testing::TestParamInfo<EstimateCase>& test) { return std::string(test.param.name); });

TEST(EstimateGarrisonResistors, LeaveBothFiguresAlone)
{
    GarrisonInputs city = exampleCity();
    const GarrisonEstimate withOne = estimateGarrison(city);
    city.resistors = 1000;
    const GarrisonEstimate withMany = estimateGarrison(city);
    EXPECT_EQ(withOne.requiredGarrison, withMany.requiredGarrison);
    EXPECT_EQ(withOne.percent, withMany.percent);
}

} // namespace
