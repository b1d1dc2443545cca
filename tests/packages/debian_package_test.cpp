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

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string debianPackage = VEXLAR_DEBIAN_PACKAGE;

// One field of the package's control file, as dpkg-deb gives it; empty when
// the package has none.
std::string controlField(const std::string& name)
{
    std::string value = runTool({"dpkg-deb", "--field", debianPackage, name}).output;
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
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
    const UnattendedRun run =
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
    const UnattendedRun sections = runTool({"readelf", "--section-headers", "--wide", program().string()});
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

} // namespace
