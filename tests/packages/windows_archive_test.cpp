// The Windows zip archive that `make package` builds, unpacked into a
// throw-away folder as a player would; the program in it runs under Wine
// with the worked example's entries in a file and no console, as in
// windows/wine_run_test.cpp.

#include "packages/package_files.h"
#include "program/program_process.h"
#include "support/unattended_runs.h"
#include "windows/wine_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string windowsArchive = VEXLAR_WINDOWS_ARCHIVE;
// The one folder at the top of the archive, named as the archive is.
const std::string archiveFolder = VEXLAR_WINDOWS_ARCHIVE_FOLDER;

// `text` with every LF as CR LF, as the archive's texts must be.
std::string withCrLf(const std::string& text)
{
    std::string converted;
    for (const char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

class WindowsArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(windowsArchive))
            << windowsArchive << " is missing: `make package` builds it";
        ASSERT_FALSE(root_.path().empty()) << "no temporary folder";
        ASSERT_TRUE(succeeded(runTool({VEXLAR_CMAKE, "-E", "chdir", root_.path().string(), VEXLAR_CMAKE, "-E",
                                       "tar", "xf", windowsArchive})))
            << "unpacking " << windowsArchive << " failed";
    }

    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path unpacked(const std::string& name) const
    {
        return root_.path() / archiveFolder / name;
    }

private:
    TemporaryFolder root_;
};

TEST_F(WindowsArchive, ProgramWritesTheWorkedExampleUnderWineAndExitsZero)
{
    const UnattendedRun run = runWithoutTerminal(dialogue_texts::exampleInput(),
                                                 wineCommand(unpacked("vexlar-calc.exe").string()), 60s);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit: the wait did not end";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_TRUE(allLineEndsAreCrLf(run.output)) << run.output;
    EXPECT_EQ(dialogue_texts::unechoedScreen("15", "14.999"), foldLineEnds(run.output));
}

TEST_F(WindowsArchive, HoldsTheProgramAndItsTextsWithCrLfLineEnds)
{
    EXPECT_EQ(archiveFolder + "/\n" + archiveFolder + "/LICENSE.txt\n" + archiveFolder + "/README.txt\n" +
                  archiveFolder + "/vexlar-calc.exe\n",
              fileTree(root()));
    EXPECT_EQ(withCrLf(fileContents(VEXLAR_SOURCE_DIR "/README.md")), fileContents(unpacked("README.txt")));
    EXPECT_EQ(withCrLf(fileContents(VEXLAR_SOURCE_DIR "/LICENSE")), fileContents(unpacked("LICENSE.txt")));
    EXPECT_TRUE(allLineEndsAreCrLf(fileContents(unpacked("README.txt"))));
}

// Linked statically: it imports nothing but the DLLs that come with Windows.
TEST_F(WindowsArchive, ProgramNeedsNoDllBesideIt)
{
    const UnattendedRun headers = runTool({VEXLAR_MINGW_OBJDUMP, "-p", unpacked("vexlar-calc.exe").string()});
    ASSERT_TRUE(succeeded(headers));
    std::istringstream lines(headers.output);
    std::string dlls;
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("DLL Name: ");
        if (at != std::string::npos)
            dlls += line.substr(at + 10) + '\n';
    }
    EXPECT_EQ("KERNEL32.dll\nmsvcrt.dll\n", dlls);
}

} // namespace
