#pragma once

#include <string>

// Writes a figure with six significant digits in the shortest of plain and
// scientific notation, as "%g" does: 15, 14.999, 0.001, 1e-05, 1.5e+06.
// Zero of either sign is "0"; infinities are "inf" and "-inf" and not-a-number
// is "nan", without a sign, and exponents have at least two digits, so every
// build spells the same value alike.
std::string formatFigure(float value);
