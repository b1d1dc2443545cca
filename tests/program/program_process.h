#pragma once

// The harness that starts programs, whole, for a test that uses more than
// one part of it: a command run to its end with no terminal
// (command_run.h), a program left running in the background
// (background_process.h), and a program in a pseudo-terminal that the test
// types into, alone or as a stand-in shell's job (terminal_session.h).

#include "program/background_process.h"
#include "program/command.h"
#include "program/command_run.h"
#include "program/harness_io.h"
#include "program/process_end.h"
#include "program/terminal_session.h"
