#pragma once

#include <cstdint>

namespace vexlar {

// The nine figures the player gives for one city, in the order they are
// asked, with the values that stand when an entry is never read. The starting
// values are neutral where a factor multiplies (1) and empty where a count
// adds (0); the cultures start at 1 so that an unread pair divides to 1.
struct GarrisonInputs {
    std::int32_t foreigners = 0; // total foreigners in the city
    // Total resistors. Asked and kept, but no figure uses it: the question
    // stays so that the screen and the order of the entries stay as players
    // know them.
    std::int32_t resistors = 0;
    std::int32_t foreignTiles = 0;   // tiles under foreign control
    std::int32_t cultureFactor = 1;  // 2 if the other civ out-produced you in culture here, else 1
    float conditionFactor = 1.0f;    // 0.5 for WLTKD, 2 for disorder, 1 otherwise
    std::int32_t foreignCulture = 1; // estimated culture of the foreign civ
    std::int32_t ownCulture = 1;     // the culture of your civ
    std::int32_t garrison = 0;       // troop garrison
    float distance = 0.0f;           // estimated distance, 0.25 closest to 4 furthest
};

// The two figures written for the city.
struct GarrisonEstimate {
    float requiredGarrison = 0.0f;
    float percent = 0.0f;
};

// Multiplies the distance in the garrison term, garrison / (distanceScale *
// distance). At the distances the prompt offers, each troop takes 1/500
// (closest, 0.25) to 1/8000 (furthest, 4) off the percent. The value is fixed:
// the percents players know were all computed with it.
inline constexpr float distanceScale = 2000.0f;

// Whole-number culture quotient foreignCulture / ownCulture, truncated toward
// zero and formed in 64 bits. Dividing by a zero ownCulture gives the real
// limit of the division: +inf, -inf, or NaN for 0 / 0.
double cultureQuotient(std::int32_t foreignCulture, std::int32_t ownCulture);

// Computes both figures in double precision and rounds them to single
// precision. The required garrison counts the foreign civ's presence in the
// city, its people and the tiles it holds (foreigners + foreignTiles),
// doubled when it out-produces you in culture there, halved on WLTKD and
// doubled in disorder, times the whole number of times its culture holds
// yours. The percent is that figure less the garrison term. Pure: same
// inputs, same result.
GarrisonEstimate estimateGarrison(const GarrisonInputs& inputs);

} // namespace vexlar
