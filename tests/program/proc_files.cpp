#include "program/proc_files.h"

#include "program/file_if_present.h"
#include "support/set_up_failure.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

std::string procFile(pid_t process, const std::string& file)
{
    // ENOENT once the process has been reaped, ESRCH for some files of one
    // that is ending.
    return fileIfPresent("/proc/" + std::to_string(process) + "/" + file, {ENOENT, ESRCH}).value_or("");
}

std::vector<pid_t> listedOwnProcesses()
{
    std::vector<pid_t> processes;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        failSetUp("opendir /proc");
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        struct stat owner {};
        // A process that has gone since the listing is left out too.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos &&
            stat(("/proc/" + name).c_str(), &owner) == 0 && owner.st_uid == geteuid())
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
