#pragma once

// Runs of the calculator with its entries in a file and no terminal, and the
// exact screen each must write. The Linux and the Windows program share them.

#include "support/dialogue_texts.h"

#include <ostream>
#include <string>
#include <vector>

struct UnattendedCase {
    const char* name;
    std::string input;
    std::string screen; // with LF line ends
};

inline void PrintTo(const UnattendedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Test names for a table of UnattendedCase.
struct UnattendedCaseName {
    template <class ParamInfo> std::string operator()(const ParamInfo& info) const { return info.param.name; }
};

inline std::vector<UnattendedCase> unattendedRuns()
{
    using dialogue_texts::unechoedScreen;
    return {
        {"WorkedExample", dialogue_texts::exampleInput(), unechoedScreen("15", "14.999")},
        {"AllEntriesOnOneLine", dialogue_texts::exampleLine() + "\n", unechoedScreen("15", "14.999")},
        // Windows line ends in the file are blanks like any other.
        {"WorkedExampleWithCrLf", "3\r\n1\r\n2\r\n2\r\n.5\r\n300\r\n100\r\n2\r\n1\r\n",
         unechoedScreen("15", "14.999")},
        // foreigners 0, the rest as they start: 0 required, 0 / 0 percent.
        {"BadFirstEntry", "x\n1\n2\n2\n.5\n300\n100\n2\n1\n", unechoedScreen("0", "nan")},
        // (3 + 2) * 2 * 1 * (1 / 1) = 10; garrison and distance stay 0.
        {"InputRunsOutAfterFourEntries", "3\n1\n2\n2\n", unechoedScreen("10", "nan")},
        {"EmptyInput", "", unechoedScreen("0", "nan")},
        // Own culture 0: the quotient is infinite, and so are the figures.
        {"OwnCultureZero", "3 1 2 2 .5 300 0 2 1\n", unechoedScreen("inf", "inf")},
        // A garrison at distance 0: the garrison term is infinite.
        {"DistanceZero", "3 1 2 2 .5 300 100 2 0\n", unechoedScreen("15", "-inf")},
        // Scientific notation, whose exponent some C runtimes pad to three digits.
        {"LargeFigures", "1000000 0 500000 2 1 3 1 0 1\n", unechoedScreen("9e+06", "9e+06")},
        // Octal and hexadecimal entries, and whole numbers beyond 32 bits.
        {"EntryBasesAndLimits", "03 0x1 02 2 .5 0x12C 0144 2 1\n", unechoedScreen("15", "14.999")},
        {"Clamped", "99999999999 0 0 1 1 1 1 0 1\n", unechoedScreen("2.14748e+09", "2.14748e+09")},
        // The real entry is 1e0: the point after its exponent is left, and
        // fails the next entry, a whole number. Own culture stays 0: 0 / 0.
        {"PointAfterAnExponent", "3 1 2 2 1e0.5 300 100 2 1\n", unechoedScreen("0", "nan")},
        // Condition -1e-39 and distance -1e39 are clamped to the smallest
        // normal and the largest float. 2000 times the largest float is
        // beyond single precision, in double it leaves a garrison term of
        // 1.47e-42 that moves the percent off the required garrison.
        {"DistanceTermBeyondSinglePrecision", "1 0 1 1 -1e-39 1 1 1 -1e39\n",
         unechoedScreen("-2.35099e-38", "-2.35084e-38")},
        // The required garrison is beyond the largest float, and so is the
        // garrison term (distance 1e-39, clamped to the smallest normal);
        // their difference is not.
        {"GarrisonTermBeyondSinglePrecision", "2147483647 0 0 1 4.2535296e34 1 1 2147483647 1e-39\n",
         unechoedScreen("inf", "4.3386e+36")},
    };
}
