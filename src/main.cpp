/*
 * Runs the dialogue and returns its result as the program's exit status.
 */
#include "dialogue/dialogue_flow.h"

int main()
{
    return vexlar::runDialogue();
}
