// The Debian package that `make package` builds, unpacked with dpkg -x into
// a throw-away root (nothing is installed on the machine itself); the
// program it holds runs there with the worked example's entries in a file
// and no terminal, as in program/program_run_test.cpp. These tests are built
// once for each package (amd64, arm64); the program of a package for another
// processor runs under the emulator that VEXLAR_PROGRAM_RUNNER names.

#include "packages/package_files.h"
#include "program/program_process.h"
#include "support/unattended_runs.h"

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

const std::string debianPackage = VEXLAR_DEBIAN_PACKAGE;

// One field of the package's control file, as dpkg-deb gives it; empty when
// the package has none.
std::string controlField(const std::string& name)
{
    return withoutLineEnd(runTool({"dpkg-deb", "--field", debianPackage, name}).output);
}

// The shared libraries that an ELF program asks for (readelf's NEEDED
// entries): none when it is linked statically.
std::vector<std::string> neededLibraries(const std::filesystem::path& program)
{
    std::istringstream lines(runTool({"readelf", "--dynamic", program.string()}).output);
    std::vector<std::string> libraries;
    for (std::string line; std::getline(lines, line);) {
        const auto open = line.find("(NEEDED)");
        const auto start = line.find('[');
        const auto end = line.find(']');
        if (open != std::string::npos && start != std::string::npos && end > start)
            libraries.push_back(line.substr(start + 1, end - start - 1));
    }
    return libraries;
}

// One member's header in an ar archive, each field as its text without the
// blanks that pad it.
struct ArMember {
    std::string name;
    std::string time;
    std::string owner;
    std::string group;
    std::string mode;
};

// The members of the ar archive `bytes`, which a .deb is; none when it is
// not one.
std::vector<ArMember> arMembers(const std::string& bytes)
{
    const auto field = [&bytes](std::size_t at, std::size_t width) {
        std::string text = bytes.substr(at, width);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    std::vector<ArMember> members;
    if (bytes.compare(0, 8, "!<arch>\n") != 0)
        return members;
    // 60 bytes of header, then the data, padded to an even length.
    for (std::size_t at = 8; at + 60 <= bytes.size();) {
        members.push_back(
            {field(at, 16), field(at + 16, 12), field(at + 28, 6), field(at + 34, 6), field(at + 40, 8)});
        const std::size_t size = std::stoul("0" + field(at + 48, 10));
        at += 60 + size + size % 2;
    }
    return members;
}

// `time` as tar --utc --full-time writes it, 2026-12-15 21:10:02.
std::string utcTimeText(long long time)
{
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

class DebianPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(debianPackage))
            << debianPackage << " is missing: `make package` builds it";
        ASSERT_FALSE(root_.path().empty()) << "no temporary folder";
        ASSERT_TRUE(succeeded(runTool({"dpkg", "--extract", debianPackage, root_.path().string()})))
            << "dpkg -x " << debianPackage << " failed";
    }

    // A path that the package installs, below the throw-away root.
    std::filesystem::path installed(const std::string& path) const { return root_.path() / path; }

    // Section games: the program goes in /usr/games (Debian policy 11.11).
    std::filesystem::path program() const { return installed("usr/games/vexlar-calc"); }

private:
    TemporaryFolder root_;
};

TEST_F(DebianPackage, InstalledProgramWritesTheWorkedExampleAndExitsZero)
{
    const CommandRun run =
        runWithoutTerminal(dialogue_texts::exampleInput(), programCommand(program().string()));
    ASSERT_TRUE(run.end.finished) << "still running after the time limit";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_EQ(dialogue_texts::unechoedScreen("15", "14.999"), run.output);
}

TEST_F(DebianPackage, HoldsTheProgramItsManualPageAndItsDocuments)
{
    EXPECT_EQ("usr/\n"
              "usr/games/\n"
              "usr/games/vexlar-calc\n"
              "usr/share/\n"
              "usr/share/doc/\n"
              "usr/share/doc/vexlar-calc/\n"
              "usr/share/doc/vexlar-calc/README.md\n"
              "usr/share/doc/vexlar-calc/changelog.gz\n"
              "usr/share/doc/vexlar-calc/copyright\n"
              "usr/share/lintian/\n"
              "usr/share/lintian/overrides/\n"
              "usr/share/lintian/overrides/vexlar-calc\n"
              "usr/share/man/\n"
              "usr/share/man/man1/\n"
              "usr/share/man/man1/vexlar-calc.1.gz\n",
              fileTree(installed("")));
    EXPECT_EQ(fileContents(VEXLAR_SOURCE_DIR "/README.md"),
              fileContents(installed("usr/share/doc/vexlar-calc/README.md")));
    EXPECT_EQ(fileContents(VEXLAR_SOURCE_DIR "/LICENSE"),
              fileContents(installed("usr/share/doc/vexlar-calc/copyright")));
}

// gzip -9n, as Debian wants: deflate at its best, no file name and no time
// stamp in the header (RFC 1952), so the same page gives the same bytes.
TEST_F(DebianPackage, ManualPageAndChangelogAreCompressedWithGzip9n)
{
    const struct {
        const char* installedPath;
        std::string original;
    } compressed[] = {
        {"usr/share/man/man1/vexlar-calc.1.gz", fileContents(VEXLAR_MANUAL_PAGE)},
        {"usr/share/doc/vexlar-calc/changelog.gz",
         fileContents(VEXLAR_SOURCE_DIR "/packaging/debian/changelog")},
    };
    for (const auto& file : compressed) {
        SCOPED_TRACE(file.installedPath);
        const std::string bytes = fileContents(installed(file.installedPath));
        ASSERT_GE(bytes.size(), 10u);
        EXPECT_EQ("\x1f\x8b\x08", bytes.substr(0, 3)) << "not gzip's deflate";
        EXPECT_EQ(0, bytes[3]) << "header flags: a file name or other extra is stored";
        EXPECT_EQ(std::string(4, '\0'), bytes.substr(4, 4)) << "a time stamp is stored";
        EXPECT_EQ(2, bytes[8]) << "not compressed at the best level";
        EXPECT_FALSE(file.original.empty());
        EXPECT_EQ(file.original, runTool({"gzip", "-dc", installed(file.installedPath).string()}).output);
    }
}

TEST_F(DebianPackage, ProgramIsStripped)
{
    const CommandRun sections = runTool({"readelf", "--section-headers", "--wide", program().string()});
    ASSERT_TRUE(succeeded(sections));
    EXPECT_EQ(std::string::npos, sections.output.find(".symtab")) << sections.output;
}

TEST_F(DebianPackage, ControlFieldsNameAGamesPackageOfThisVersion)
{
    EXPECT_EQ("vexlar-calc", controlField("Package"));
    EXPECT_EQ(VEXLAR_VERSION, controlField("Version"));
    EXPECT_EQ(VEXLAR_DEBIAN_ARCHITECTURE, controlField("Architecture"));
    EXPECT_EQ("games", controlField("Section"));
    EXPECT_EQ("optional", controlField("Priority"));
    EXPECT_EQ("vexlar-calc authors <maintainers@vexlar-calc.invalid>", controlField("Maintainer"));
    const std::string description = controlField("Description");
    EXPECT_EQ("garrison calculator for a city under foreign culture",
              description.substr(0, description.find('\n')));
}

// dpkg-shlibdeps made Depends from the program itself: the C library and
// what else it links dynamically, nothing once it is static.
TEST_F(DebianPackage, DependsOnTheSharedLibrariesTheProgramUses)
{
    const std::vector<std::string> libraries = neededLibraries(program());
    const std::string depends = controlField("Depends");
    if (libraries.empty()) {
        EXPECT_EQ("", depends) << "a static program needs no other package";
        return;
    }
    const struct {
        const char* library;
        const char* package;
    } known[] = {{"libc.so.6", "libc6 (>= "},
                 {"libstdc++.so.6", "libstdc++6 (>= "},
                 {"libgcc_s.so.1", "libgcc-s1 (>= "},
                 {"libm.so.6", "libc6 (>= "}};
    for (const std::string& library : libraries) {
        SCOPED_TRACE(library);
        const char* package = nullptr;
        for (const auto& entry : known)
            if (library == entry.library)
                package = entry.package;
        ASSERT_NE(nullptr, package) << "a library these tests do not know; Depends: " << depends;
        EXPECT_NE(std::string::npos, depends.find(package)) << "Depends: " << depends;
    }
}

// Installed-Size counts what the package installs as dpkg-gencontrol does,
// each file rounded up to a whole KiB and 1 KiB for each folder, and not the
// sizes that the folders had on the build's file system: the same files give
// the same control file on ext4, tmpfs or any other.
TEST_F(DebianPackage, InstalledSizeCountsTheFilesNotTheFileSystemsFolders)
{
    std::uintmax_t kibibytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(installed(""))) {
        if (entry.is_regular_file() && !entry.is_symlink())
            kibibytes += (entry.file_size() + 1023) / 1024;
        else
            kibibytes += 1;
    }
    EXPECT_GT(kibibytes, 1u);
    EXPECT_EQ(std::to_string(kibibytes), controlField("Installed-Size"));
}

// Reproducible, whoever builds the package, wherever, whenever and under
// whatever umask: every part of it and every file in it carries the time of
// the last commit (SOURCE_DATE_EPOCH), root as owner, and fixed modes.
TEST_F(DebianPackage, EveryFileCarriesTheCommitsTimeRootAsOwnerAndFixedModes)
{
    const long long time = packagedFileTime();
    ASSERT_GE(time, 0) << "SOURCE_DATE_EPOCH is not a whole number, or git cannot give the last commit's date";
    const std::vector<ArMember> members = arMembers(fileContents(debianPackage));
    ASSERT_EQ(3u, members.size()) << "debian-binary, control.tar.*, data.tar.*";
    for (const ArMember& member : members) {
        SCOPED_TRACE(member.name);
        EXPECT_EQ(std::to_string(time), member.time) << "packages older than the last commit? make package";
        EXPECT_EQ("0", member.owner);
        EXPECT_EQ("0", member.group);
        EXPECT_EQ("100644", member.mode);
    }

    for (const char* part : {"--ctrl-tarfile", "--fsys-tarfile"}) {
        SCOPED_TRACE(part);
        const CommandRun tar = runTool({"dpkg-deb", part, debianPackage});
        ASSERT_TRUE(succeeded(tar));
        const CommandRun listing = runWithoutTerminal(
            tar.output, {"tar", "--list", "--verbose", "--utc", "--full-time", "--numeric-owner", "--file=-"},
            60s);
        ASSERT_TRUE(succeeded(listing));
        std::istringstream lines(listing.output);
        int files = 0;
        for (std::string line; std::getline(lines, line); ++files) {
            SCOPED_TRACE(line);
            std::istringstream fields(line);
            std::string mode, owner, size, date, clock;
            fields >> mode >> owner >> size >> date >> clock;
            EXPECT_EQ(utcTimeText(time), date + " " + clock);
            EXPECT_EQ("0/0", owner);
            if (mode[0] == 'd') {
                EXPECT_EQ("drwxr-xr-x", mode);
            }
        }
        EXPECT_GT(files, 1);
    }
}

} // namespace
