#include "program/command.h"

#include <cstdlib>
#include <sstream>

namespace {

// Appends the blank-separated words of the environment variable `name`, if
// it is set, to `command`; true when that added any.
bool appendWordsOf(const char* name, Command& command)
{
    const char* text = std::getenv(name);
    if (text == nullptr)
        return false;
    const std::size_t before = command.size();
    std::istringstream words(text);
    for (std::string word; words >> word;)
        command.push_back(word);
    return command.size() > before;
}

} // namespace

Command programCommand(const std::string& program)
{
    Command command;
    appendWordsOf("VEXLAR_PROGRAM_RUNNER", command);
    command.push_back(program);
    return command;
}

Command calculatorCommand()
{
    Command command;
    appendWordsOf("VEXLAR_PROGRAM_RUNNER", command);
    if (!appendWordsOf("VEXLAR_PROGRAM", command))
        command.push_back(VEXLAR_CALC_PATH);
    return command;
}
