#include "program/proc_files.h"

#include "support/file_contents.h"

#include <cstdlib>
#include <dirent.h>
#include <sstream>

std::string procFile(pid_t process, const std::string& file)
{
    return fileContents("/proc/" + std::to_string(process) + "/" + file);
}

std::vector<pid_t> listedProcesses()
{
    std::vector<pid_t> processes;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return processes;
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            processes.push_back(static_cast<pid_t>(std::atol(name.c_str())));
    }
    closedir(proc);
    return processes;
}

char processState(pid_t process)
{
    // pid (name) state ...: the name may hold blanks and parentheses, so the
    // state follows the last ')'.
    const std::string stat = procFile(process, "stat");
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 1] == ' '
               ? stat[nameEnd + 2]
               : 0;
}

long long procNumber(pid_t process, const std::string& file, const std::string& label, int base)
{
    std::istringstream lines(procFile(process, file));
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, label.size(), label) != 0)
            continue;
        const char* const begin = line.c_str() + label.size();
        char* end = nullptr;
        const long long value = std::strtoll(begin, &end, base);
        return end != begin ? value : -1;
    }
    return -1;
}
