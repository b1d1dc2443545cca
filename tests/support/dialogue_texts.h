#pragma once

// The calculator's fixed texts, as the tests expect to see them on screen.

#include <string>

namespace dialogue_texts {

inline const std::string heading = "Vexlar Calculator 0.01b - by Tarnwick\n"
                                   "____________________\n"
                                   "\n";

inline const char* const prompts[9] = {
    "Total Foriegners: ",
    "Total Resistors: ",
    "Tiles under foriegn control: ",
    "2 if civ has produced more culture in the city than you, else 1: ",
    ".5 for WLTKD, 2 for disorder, 1 otherwise: ",
    "Estimated Culture of the foriegn civ: ",
    "The Culture of your civ: ",
    "Troop Garrison: ",
    "Enter estimated distance - .25 being the closet, and 4 being the furthest: ",
};

inline const std::string closingPrompt = "Press any key";

// What precedes each figure on its line.
inline const std::string garrisonLabel = "The Required Garrison is: ";
inline const std::string percentLabel = "Percent: ";

// The nine answers of the worked example, one per line as a user types them.
inline const char* const exampleEntries[9] = {"3", "1", "2", "2", ".5", "300", "100", "2", "1"};

// All nine prompts run together, as they show when no entry is echoed.
inline std::string allPrompts()
{
    std::string text;
    for (const char* prompt : prompts)
        text += prompt;
    return text;
}

// The two figure lines and the closing prompt.
inline std::string figures(const std::string& requiredGarrison, const std::string& percent)
{
    return garrisonLabel + requiredGarrison + "\n" + percentLabel + percent + "%\n" + closingPrompt;
}

// The whole output of a run whose entries come from a file, so nothing is echoed.
inline std::string unechoedScreen(const std::string& requiredGarrison, const std::string& percent)
{
    return heading + allPrompts() + figures(requiredGarrison, percent);
}

// The example's entries on one line, separated by blanks, without a line end.
inline std::string exampleLine()
{
    std::string line;
    for (const char* entry : exampleEntries)
        line += (line.empty() ? "" : " ") + std::string(entry);
    return line;
}

// The example's entries as a file holds them, one per line.
inline std::string exampleInput()
{
    std::string text;
    for (const char* entry : exampleEntries)
        text += std::string(entry) + "\n";
    return text;
}

} // namespace dialogue_texts
