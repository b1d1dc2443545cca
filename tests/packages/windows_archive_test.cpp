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
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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

// One entry of a zip archive's central directory (PKWARE's APPNOTE, 4.3.12):
// what an unpacker takes from it besides the data.
struct ZipEntry {
    std::string name;
    unsigned madeOn = 0;     // the system that wrote it: 3 is Unix
    long long time = -1;     // the DOS date and time, read as UTC
    unsigned unixMode = 0;   // from the external attributes, when made on Unix
    std::string extraFields; // such as owner ids and Unix times
};

// The central directory of the zip archive `bytes`, in its order; empty when
// it cannot be read as one.
std::vector<ZipEntry> zipEntries(const std::string& bytes)
{
    const auto number = [&bytes](std::size_t at, int width) {
        std::uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    std::vector<ZipEntry> entries;
    // The end of central directory record: the last 22 bytes with no comment.
    if (bytes.size() < 22 || bytes.compare(bytes.size() - 22, 4, "PK\5\6") != 0)
        return entries;
    const std::size_t count = number(bytes.size() - 12, 2);
    std::size_t at = number(bytes.size() - 6, 4);
    for (std::size_t i = 0; i < count; ++i) {
        if (at + 46 > bytes.size() || bytes.compare(at, 4, "PK\1\2") != 0)
            return {};
        const std::size_t nameLength = number(at + 28, 2);
        const std::size_t extraLength = number(at + 30, 2);
        const std::size_t commentLength = number(at + 32, 2);
        ZipEntry entry;
        entry.name = bytes.substr(at + 46, nameLength);
        entry.madeOn = number(at + 4, 2) >> 8;
        const std::uint32_t clock = number(at + 12, 2);
        const std::uint32_t date = number(at + 14, 2);
        std::tm parts{};
        parts.tm_year = static_cast<int>(date >> 9) + 80;
        parts.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
        parts.tm_mday = static_cast<int>(date & 31);
        parts.tm_hour = static_cast<int>(clock >> 11);
        parts.tm_min = static_cast<int>((clock >> 5) & 63);
        parts.tm_sec = static_cast<int>(clock & 31) * 2;
        entry.time = timegm(&parts);
        entry.unixMode = number(at + 38, 4) >> 16;
        entry.extraFields = bytes.substr(at + 46 + nameLength, extraLength);
        entries.push_back(entry);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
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
    const CommandRun run = runWithoutTerminal(dialogue_texts::exampleInput(),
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
    const CommandRun headers = runTool({VEXLAR_MINGW_OBJDUMP, "-p", unpacked("vexlar-calc.exe").string()});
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

// The flags of the PE header's DllCharacteristics that make Windows load
// the program at a random address of the whole 64-bit range, and run no
// code from its data.
TEST_F(WindowsArchive, ProgramAsksForRandomisedAddressesAndNonExecutableData)
{
    const CommandRun headers = runTool({VEXLAR_MINGW_OBJDUMP, "-p", unpacked("vexlar-calc.exe").string()});
    ASSERT_TRUE(succeeded(headers));
    std::istringstream lines(headers.output);
    std::string word, value;
    while (lines >> word && word != "DllCharacteristics") {
    }
    ASSERT_TRUE(lines >> value) << "no DllCharacteristics in objdump -p's report:\n" << headers.output;
    const unsigned long flags = std::stoul(value, nullptr, 16);
    const struct {
        const char* name;
        unsigned long bit;
    } wanted[] = {{"HIGH_ENTROPY_VA", 0x20}, {"DYNAMIC_BASE", 0x40}, {"NX_COMPAT", 0x100}};
    for (const auto& flag : wanted)
        EXPECT_NE(0u, flags & flag.bit) << flag.name << " is not set in DllCharacteristics " << value;
}

// Reproducible, whoever makes the archive, wherever and whenever: the
// entries in name order, not in the order the file system lists them; each
// with the last commit's time (SOURCE_DATE_EPOCH) as its DOS time in UTC,
// and no other time, owner or group in extra fields; the modes of the
// install, written on Unix.
TEST(WindowsArchiveEntries, ComeInNameOrderWithTheCommitsTimeNoOwnerAndFixedModes)
{
    const long long time = packagedFileTime();
    ASSERT_GE(time, 0) << "SOURCE_DATE_EPOCH is not a whole number, or git cannot give the last commit's date";
    const std::vector<ZipEntry> entries = zipEntries(fileContents(windowsArchive));
    ASSERT_EQ(3u, entries.size()) << windowsArchive << " cannot be read as a zip archive of three files";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        SCOPED_TRACE(entry.name);
        if (i > 0) {
            EXPECT_LT(entries[i - 1].name, entry.name);
        }
        // A DOS time counts in steps of 2 seconds; zip rounds an odd one up.
        EXPECT_NEAR(static_cast<double>(time), static_cast<double>(entry.time), 1.0)
            << "packages older than the last commit? make package";
        EXPECT_EQ("", entry.extraFields);
        EXPECT_EQ(3u, entry.madeOn);
        const bool program = entry.name == archiveFolder + "/vexlar-calc.exe";
        EXPECT_EQ(program ? 0100755u : 0100644u, entry.unixMode);
    }
}

} // namespace
