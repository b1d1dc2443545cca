// The built calculator run as a process with no controlling terminal, so the
// closing wait must end at once: its entries in a file or an unusual standard
// input, its output to a pipe or to somewhere it cannot go.

#include "program/command_run.h"
#include "support/unattended_runs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <tuple>

static const char* name(EntriesFrom from)
{
    switch (from) {
    case EntriesFrom::file:
        return "File";
    case EntriesFrom::tricklingPipe:
        return "TricklingPipe";
    case EntriesFrom::nonBlockingTricklingPipe:
        return "NonBlockingTricklingPipe";
    case EntriesFrom::closed:
        return "Closed";
    case EntriesFrom::directory:
        return "Directory";
    case EntriesFrom::devNull:
        return "DevNull";
    }
    return "?";
}

// Found by argument-dependent lookup, so in the namespace of EntriesFrom.
static void PrintTo(EntriesFrom from, std::ostream* os)
{
    *os << name(from);
}

namespace {

class ProgramWithoutTerminal : public ::testing::TestWithParam<std::tuple<UnattendedCase, EntriesFrom>> {};

TEST_P(ProgramWithoutTerminal, WritesTheExactScreenAndExitsZero)
{
    const auto& [c, from] = GetParam();
    Plumbing plumbing;
    plumbing.entries = from;
    const CommandRun run =
        runWithoutTerminal(c.input, calculatorCommand(), std::chrono::seconds(30), plumbing);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_EQ(c.screen, run.output);
}

std::string runName(const ::testing::TestParamInfo<std::tuple<UnattendedCase, EntriesFrom>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + name(std::get<1>(info.param));
}

// Whether the entries come all at once or a byte at a time, the reading rules
// give the same figures; a descriptor left non-blocking makes the program
// wait for the next byte all the same, not take its absence for the end.
INSTANTIATE_TEST_SUITE_P(Runs, ProgramWithoutTerminal,
                         ::testing::Combine(::testing::ValuesIn(unattendedRuns()),
                                            ::testing::Values(EntriesFrom::file, EntriesFrom::tricklingPipe,
                                                              EntriesFrom::nonBlockingTricklingPipe)),
                         runName);

// A standard input that is missing, cannot be read or is empty gives no
// entries: every field keeps its starting value.
INSTANTIATE_TEST_SUITE_P(NoEntries, ProgramWithoutTerminal,
                         ::testing::Combine(::testing::Values(UnattendedCase{
                                                "NoInput", "", dialogue_texts::unechoedScreen("0", "nan")}),
                                            ::testing::Values(EntriesFrom::closed, EntriesFrom::directory,
                                                              EntriesFrom::devNull)),
                         runName);

// Standard output that cannot take the text: the program still ends as a
// program does, by its exit status 0 or by the signal of a broken pipe.
struct OutputCase {
    const char* name;
    OutputTo output;
    IgnoredSignals ignored;
    int endingSignal; // 0: exits with status 0
};

void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ProgramOutput, EndsLikeAUnixProgram)
{
    Plumbing plumbing;
    plumbing.output = GetParam().output;
    plumbing.ignored = GetParam().ignored;
    const CommandRun run = runWithoutTerminal(dialogue_texts::exampleInput(), calculatorCommand(),
                                              std::chrono::seconds(30), plumbing);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit";
    if (GetParam().endingSignal == 0) {
        EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
        EXPECT_EQ(0, run.end.exitStatus);
    } else {
        EXPECT_FALSE(run.end.exited) << "exited with status " << run.end.exitStatus;
        EXPECT_EQ(GetParam().endingSignal, run.end.signal);
    }
    if (GetParam().output == OutputTo::fullPipe || GetParam().output == OutputTo::nonBlockingFullPipe) {
        EXPECT_EQ(dialogue_texts::unechoedScreen("15", "14.999"), run.output)
            << "text lost while the pipe was full";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ProgramOutput,
    ::testing::Values(OutputCase{"Closed", OutputTo::closed, {}, 0},
                      OutputCase{"DevFull", OutputTo::devFull, {}, 0},
                      // A reader that has gone ends a writer by SIGPIPE, unless it is ignored.
                      OutputCase{"ReaderGone", OutputTo::brokenPipe, {}, SIGPIPE},
                      OutputCase{"ReaderGoneWithSigpipeIgnored", OutputTo::brokenPipe, {SIGPIPE}, 0},
                      // The program waits until the reader makes room, and loses nothing.
                      OutputCase{"FullPipeReadLater", OutputTo::fullPipe, {}, 0},
                      OutputCase{"NonBlockingFullPipeReadLater", OutputTo::nonBlockingFullPipe, {}, 0}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

} // namespace
