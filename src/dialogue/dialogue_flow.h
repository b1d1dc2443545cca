#pragma once

#include "entries/entry_stream.h"
#include "io/text_sink.h"

#include <functional>

namespace vexlar {

// The whole run on the process's own streams: standard input for the entries,
// standard output for the text, the console keyboard for the closing wait.
// Returns the exit status, always 0.
int runDialogue();

// One city's dialogue over the given streams: banner, nine prompts each
// answered by one entry read, both figures, the closing prompt (flushed), then
// `waitForKey`. Returns 0.
int runDialogueOn(EntryStream& entries, TextSink& out, const std::function<void()>& waitForKey);

} // namespace vexlar
