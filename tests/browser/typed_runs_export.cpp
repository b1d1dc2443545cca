// Types each run of the unattended table (support/unattended_runs.h) into the
// Linux program in a pseudo-terminal, line by line as a player types them,
// and writes what the terminal showed as JSON, for the browser tests to type
// the same keys into the page and compare, with the closing wait's table of
// keys (support/closing_wait_keys.h) for the page's key tests:
//   {"runs": [{"name": ..., "steps": [{"screen": ..., "keys": ...}, ...], "screen": ...}, ...],
//    "keys": [{"name": ..., "endsTheWait": true|false, "page": ...}, ...]}
// Each step's keys were typed when the terminal showed its screen and the
// program was waiting for them; "\n" in keys is Enter, "\u0004" Ctrl+D. The
// last screen is the one of the closing wait. Line ends are LF throughout.
//   typed_runs_export OUTPUT.json

#include "program/program_process.h"
#include "support/closing_wait_keys.h"
#include "support/dialogue_texts.h"
#include "support/ends_with.h"
#include "support/json_text.h"
#include "support/unattended_runs.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr auto stepLimit = std::chrono::seconds(10);
const std::string endOfInputKey = "\x04"; // Ctrl+D

// Waits until the calculator has returned from more than `readsBefore`
// reads (it took what was typed) and waits in a read again with all it has
// written on the screen, beside `echoed` bytes of echo; false after
// stepLimit.
bool settle(TerminalSession& session, std::size_t readsBefore, std::size_t echoed)
{
    return session.waitForScreen(
        [&](const std::string& screen) {
            // In this order: once the read of what was typed has returned,
            // a read it waits in is a later one, so what it wrote is all
            // written when the count of written bytes is taken after it.
            return session.io().readCalls > readsBefore && session.idleInRead() &&
                   screen.size() == echoed + session.io().bytesWritten;
        },
        stepLimit);
}

// The closing wait's table of keys as a JSON array: each key's name, whether
// it ends the wait and its page key ("" when the page's tests do not press it).
std::string keyTableJson()
{
    std::string out = "[";
    bool first = true;
    for (const closing_wait_keys::Key& key : closing_wait_keys::all()) {
        out += std::string(first ? "\n  " : ",\n  ") + "{\"name\": " + jsonText(key.name) +
               ", \"endsTheWait\": " + (key.endsTheWait ? "true" : "false") +
               ", \"page\": " + jsonText(key.pageKey) + "}";
        first = false;
    }
    return out + "]";
}

// The lines of `input` as a player types them: each line's text, a CR LF
// or LF ending it being the Enter after it.
std::vector<std::string> typedLines(const std::string& input)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = input.find('\n', begin)) != std::string::npos; begin = end + 1) {
        std::string line = input.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line + "\n");
    }
    if (begin < input.size())
        lines.push_back(input.substr(begin) + endOfInputKey); // a last line without a line end
    return lines;
}

struct Step {
    std::string screen;
    std::string keys;
};

// Types `run` into the calculator; the steps, and the screen of the closing
// wait in `screen`. False, saying why, when the program did not behave.
bool typeRun(const UnattendedCase& run, std::vector<Step>& steps, std::string& screen)
{
    TerminalSession session;
    std::size_t echoed = 0;
    if (!settle(session, 0, echoed)) {
        std::cerr << run.name << ": the calculator did not wait for its first entry: " << session.screen()
                  << "\n";
        return false;
    }
    std::vector<std::string> keys = typedLines(run.input);
    keys.push_back(endOfInputKey); // ends the input if the lines have not answered every prompt
    for (const std::string& typed : keys) {
        if (endsWith(session.screen(), dialogue_texts::closingPrompt))
            break;
        steps.push_back({session.screen(), typed});
        const std::size_t readsBefore = session.io().readCalls;
        std::string bytes = typed;
        for (char& c : bytes)
            if (c == '\n')
                c = '\r'; // the Enter key; the terminal echoes it as a line end
        session.type(bytes);
        for (const char c : typed)
            if (c != endOfInputKey[0])
                ++echoed;
        if (!settle(session, readsBefore, echoed)) {
            std::cerr << run.name << ": the calculator did not wait again after " << jsonText(typed) << ": "
                      << jsonText(session.screen()) << "\n";
            return false;
        }
    }
    screen = session.screen();
    if (!endsWith(screen, dialogue_texts::closingPrompt) || !session.waitForRawMode()) {
        std::cerr << run.name << ": no closing wait: " << jsonText(screen) << "\n";
        return false;
    }
    session.type("q");
    const ProcessEnd end = session.waitForEnd();
    if (!end.exited || end.exitStatus != 0) {
        std::cerr << run.name << ": the calculator did not end with status 0\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT.json\n";
        return 2;
    }
    std::ostringstream out;
    out << "{\"runs\": [\n";
    bool first = true;
    for (const UnattendedCase& run : unattendedRuns()) {
        std::vector<Step> steps;
        std::string screen;
        try {
            if (!typeRun(run, steps, screen))
                return 1;
        } catch (const std::system_error& error) {
            std::cerr << run.name << ": the terminal could not be set up: " << error.what() << "\n";
            return 1;
        }
        out << (first ? "" : ",\n") << "{\"name\": " << jsonText(run.name) << ",\n \"steps\": [";
        for (std::size_t i = 0; i < steps.size(); ++i)
            out << (i ? ",\n  " : "\n  ") << "{\"screen\": " << jsonText(steps[i].screen)
                << ", \"keys\": " << jsonText(steps[i].keys) << "}";
        out << "],\n \"screen\": " << jsonText(screen) << "}";
        first = false;
    }
    out << "\n],\n\"keys\": " << keyTableJson() << "\n}\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    return file.good() ? 0 : 1;
}
