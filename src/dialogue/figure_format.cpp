#include "dialogue/figure_format.h"

#include <cmath>
#include <cstdio>

namespace vexlar {

namespace {

// Some C runtimes pad the exponent to three digits ("1.5e+006"); trim it to
// the two-digit minimum that the C library on Linux writes.
void trimExponentPadding(std::string& text)
{
    const std::size_t marker = text.find('e');
    if (marker == std::string::npos)
        return;
    const std::size_t firstDigit = marker + 2; // past 'e' and its sign
    std::size_t zeros = 0;
    while (text.size() - (firstDigit + zeros) > 2 && text[firstDigit + zeros] == '0')
        ++zeros;
    text.erase(firstDigit, zeros);
}

} // namespace

std::string formatFigure(float value)
{
    const double wide = value;
    // Spelt here, not by "%g": C runtimes differ on these ("-nan", "nan(ind)",
    // "1.#INF"), and "%g" writes a negative zero as "-0".
    if (std::isnan(wide))
        return "nan";
    if (std::isinf(wide))
        return wide > 0 ? "inf" : "-inf";
    if (wide == 0.0)
        return "0";

    // Six significant digits of a finite float need at most 13 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", wide);
    std::string result(text);
    trimExponentPadding(result);
    return result;
}

} // namespace vexlar
