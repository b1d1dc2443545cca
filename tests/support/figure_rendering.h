#pragma once

// Tells a valid figure from anything else by its form alone, without
// formatting a number: the check the tests apply to figures whose value they
// do not know.

#include <cstddef>
#include <string>
#include <string_view>

namespace figure_rendering {

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits of `text` from `from` on, or an empty view when another
// character comes first.
inline std::string_view digitsFrom(std::string_view text, std::size_t from)
{
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return text.substr(from, end - from);
}

} // namespace figure_rendering

// True when `text` is a figure as the calculator writes a single-precision
// value: "0", "inf", "-inf" or "nan"; otherwise an optional minus, then at
// most six significant digits with no trailing zero after a point and no
// point without digits after it, in plain notation when the decimal exponent
// is from -4 to 5 (0.0001 to 999999) and in scientific notation (one digit,
// optional point and digits, e, a sign and at least two exponent digits)
// otherwise, within the range of single precision.
inline bool isFigureRendering(std::string_view text)
{
    using figure_rendering::digitsFrom;
    if (text == "0" || text == "inf" || text == "-inf" || text == "nan")
        return true;
    if (!text.empty() && text[0] == '-')
        text.remove_prefix(1);
    if (text.empty())
        return false;

    const std::string_view whole = digitsFrom(text, 0);
    std::string_view fraction;
    std::size_t at = whole.size();
    if (at < text.size() && text[at] == '.') {
        fraction = digitsFrom(text, at + 1);
        if (fraction.empty() || fraction.back() == '0')
            return false;
        at += 1 + fraction.size();
    }
    if (whole.empty() || (whole.size() > 1 && whole[0] == '0'))
        return false;

    if (at == text.size()) {
        // Plain notation.
        if (whole != "0") {
            // Exponent whole.size() - 1, at most 5; every digit is significant.
            return whole.size() <= 6 && whole.size() + fraction.size() <= 6;
        }
        const std::size_t zeros = fraction.find_first_not_of('0');
        if (zeros == std::string_view::npos)
            return false; // zero is written "0"
        // Exponent -(zeros + 1), at least -4.
        return zeros <= 3 && fraction.size() - zeros <= 6;
    }

    // Scientific notation: one digit from 1 to 9 before any point.
    if (whole.size() != 1 || whole == "0" || 1 + fraction.size() > 6)
        return false;
    if (text[at] != 'e' || at + 1 >= text.size() || (text[at + 1] != '+' && text[at + 1] != '-'))
        return false;
    const bool negativeExponent = text[at + 1] == '-';
    const std::string_view exponentDigits = digitsFrom(text, at + 2);
    if (at + 2 + exponentDigits.size() != text.size() || exponentDigits.size() < 2 ||
        (exponentDigits.size() > 2 && exponentDigits[0] == '0') || exponentDigits.size() > 3)
        return false;
    const int magnitude = std::stoi(std::string(exponentDigits));
    const int exponent = negativeExponent ? -magnitude : magnitude;
    // Single precision reaches from about 1.4e-45 to 3.4e+38; plain notation
    // covers exponents -4 to 5.
    return (exponent < -4 || exponent > 5) && exponent >= -45 && exponent <= 38;
}
