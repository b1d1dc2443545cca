#include "dialogue/dialogue_flow.h"

#include "entries/entry_readers.h"
#include "dialogue/figure_format.h"
#include "keyboard/key_wait.h"
#include "io/standard_input_source.h"
#include "io/standard_output_sink.h"
#include "estimate/garrison_estimate.h"

namespace vexlar {

namespace {

// Every line end flushes, so each finished line is on the screen at once,
// whatever standard output is.
void endLine(TextSink& out)
{
    writeText(out, "\n");
    out.flush();
}

// A prompt ends in a blank and no line end: the entry is typed on its line.
// The entry stream flushes the prompt before it waits for the entry.
void askWhole(EntryStream& entries, TextSink& out, const char* prompt, std::int32_t& field)
{
    writeText(out, prompt);
    readWholeNumber(entries, field);
}

void askReal(EntryStream& entries, TextSink& out, const char* prompt, float& field)
{
    writeText(out, prompt);
    readRealNumber(entries, field);
}

} // namespace

int runDialogueOn(EntryStream& entries, TextSink& out, const std::function<void()>& waitForKey)
{
    writeText(out, "Vexlar Calculator 0.01b - by Tarnwick");
    endLine(out);
    writeText(out, "____________________");
    endLine(out);
    endLine(out);

    // The texts stay letter for letter as players of the game know them,
    // "Foriegners", "foriegn" and "closet" included: the screen must match the
    // one they know, so do not correct them. The order of the questions is
    // also the order of the entries in a file of them.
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
    writeText(out, "The Required Garrison is: ");
    writeText(out, formatFigure(estimate.requiredGarrison));
    endLine(out);
    writeText(out, "Percent: ");
    writeText(out, formatFigure(estimate.percent));
    writeText(out, "%");
    endLine(out);

    // No line end follows, so the flush is what puts it on the screen for the
    // wait.
    writeText(out, "Press any key");
    out.flush();
    waitForKey();
    return 0;
}

int runDialogue()
{
    StandardInputSource standardInput;
    StandardOutputSink standardOutput;
    EntryStream entries(standardInput, standardOutput);
    return runDialogueOn(entries, standardOutput, vexlar::waitForKey);
}

} // namespace vexlar
