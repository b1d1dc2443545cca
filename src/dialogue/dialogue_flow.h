#pragma once

#include "dialogue/entry_stream.h"

#include <functional>
#include <ostream>

// The whole run on the process's own streams: standard input for the entries,
// standard output for the text, the console keyboard for the closing wait.
// Returns the exit status, always 0.
int runDialogue();

// One city's dialogue over the given streams: banner, nine prompts each
// answered by one entry read, both figures, the closing prompt (flushed), then
// `waitForKey`. Returns 0.
int runDialogueOn(EntryStream& entries, std::ostream& out, const std::function<void()>& waitForKey);
