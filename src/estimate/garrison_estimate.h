#pragma once

#include <cstdint>

// The nine figures the player gives for one city, with the values that stand
// when an entry is never read.
struct GarrisonInputs {
    std::int32_t foreigners = 0;     // total foreigners in the city
    std::int32_t resistors = 0;      // total resistors (kept; no figure uses it)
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

// Multiplies the distance in the garrison term.
inline constexpr float distanceScale = 2000.0f;

// Whole-number culture quotient foreignCulture / ownCulture, truncated toward
// zero and formed in 64 bits. Dividing by a zero ownCulture gives the real
// limit of the division: +inf, -inf, or NaN for 0 / 0.
double cultureQuotient(std::int32_t foreignCulture, std::int32_t ownCulture);

// Computes both figures in double precision and rounds them to single
// precision. Pure: same inputs, same result.
GarrisonEstimate estimateGarrison(const GarrisonInputs& inputs);
