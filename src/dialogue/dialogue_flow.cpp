#include "dialogue/dialogue_flow.h"

#include "dialogue/console_input.h"
#include "dialogue/figure_format.h"
#include "dialogue/key_wait.h"
#include "dialogue/standard_input_source.h"
#include "estimate/garrison_estimate.h"

#include <iostream>

namespace {

// A line end is a newline written and then flushed.
void endLine(std::ostream& out)
{
    out << '\n';
    out.flush();
}

void askWhole(EntryStream& entries, std::ostream& out, const char* prompt, std::int32_t& field)
{
    out << prompt;
    readWholeNumber(entries, field);
}

void askReal(EntryStream& entries, std::ostream& out, const char* prompt, float& field)
{
    out << prompt;
    readRealNumber(entries, field);
}

} // namespace

int runDialogueOn(EntryStream& entries, std::ostream& out, const std::function<void()>& waitForKey)
{
    out << "Vexlar Calculator 0.01b - by Tarnwick";
    endLine(out);
    out << "____________________";
    endLine(out);
    endLine(out);

    GarrisonInputs inputs;
    askWhole(entries, out, "Total Foriegners: ", inputs.foreigners);
    askWhole(entries, out, "Total Resistors: ", inputs.resistors);
    askWhole(entries, out, "Tiles under foriegn control: ", inputs.foreignTiles);
    askWhole(entries, out,
             "2 if civ has produced more culture in the city than you, else 1: ", inputs.cultureFactor);
    askReal(entries, out, ".5 for WLTKD, 2 for disorder, 1 otherwise: ", inputs.conditionFactor);
    askWhole(entries, out, "Estimated Culture of the foriegn civ: ", inputs.foreignCulture);
    askWhole(entries, out, "The Culture of your civ: ", inputs.ownCulture);
    askWhole(entries, out, "Troop Garrison: ", inputs.garrison);
    askReal(entries, out,
            "Enter estimated distance - .25 being the closet, and 4 being the furthest: ", inputs.distance);

    const GarrisonEstimate estimate = estimateGarrison(inputs);
    out << "The Required Garrison is: " << formatFigure(estimate.requiredGarrison);
    endLine(out);
    out << "Percent: " << formatFigure(estimate.percent) << '%';
    endLine(out);

    out << "Press any key";
    out.flush();
    waitForKey();
    return 0;
}

int runDialogue()
{
    StandardInputSource standardInput;
    EntryStream entries(standardInput, std::cout);
    return runDialogueOn(entries, std::cout, ::waitForKey);
}
