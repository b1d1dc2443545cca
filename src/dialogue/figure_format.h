#pragma once

#include <string>

namespace vexlar {

// Writes a figure rounded to six significant digits as "%g" does, which picks
// the notation by the decimal exponent of the rounded value, not by length:
// plain from 1e-04 up to below 1e+06, scientific outside that, trailing zeros
// dropped: 15, 14.999, 0.001, 1e-05, 1.5e+06. Zero of either sign is "0";
// infinities are "inf" and "-inf" and not-a-number is "nan", without a sign,
// and exponents have at least two digits, so every build spells the same
// value alike.
std::string formatFigure(float value);

} // namespace vexlar
