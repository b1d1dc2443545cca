// The hardening of the Debian package's program, read from the program with
// readelf, and from the objects it was built from, as the build that made it
// recorded them (VEXLAR_PROGRAM_BUILD_RECORD: cmake/VexlarHardening.cmake):
// a position-independent executable, relocations read-only after start-up
// and bound then, the stack protector and fortified calls in the product's
// own code, and control-flow protection marks. Built into each package's
// test program (amd64, arm64), beside debian_package_test.cpp.

#include "packages/package_files.h"
#include "program/program_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string debianPackage = VEXLAR_DEBIAN_PACKAGE;
const std::string debianArchitecture = VEXLAR_DEBIAN_ARCHITECTURE;

// What the build of the package's program recorded of it.
struct ProgramBuild {
    std::vector<std::string> objects;
    std::string startFile;
    bool packedRelativeRelocations = false;
};

ProgramBuild recordedProgramBuild()
{
    ProgramBuild build;
    std::istringstream lines(fileContents(VEXLAR_PROGRAM_BUILD_RECORD));
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(0, line.find(' '));
        const std::string value = key.size() < line.size() ? line.substr(key.size() + 1) : "";
        if (key == "object")
            build.objects.push_back(value);
        else if (key == "start-file")
            build.startFile = value;
        else if (key == "packed-relative-relocations")
            build.packedRelativeRelocations = true;
    }
    return build;
}

// readelf's report of `file` with the given options; empty when it fails.
std::string readelf(const std::string& options, const std::string& file)
{
    const CommandRun run = runTool({"readelf", options, "--wide", file});
    return succeeded(run) ? run.output : "";
}

// What follows `label` and the blanks after it on the first line of readelf's
// report `report` that begins with it (blanks aside); empty when none does.
std::string reportValue(const std::string& report, const std::string& label)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, label.size(), label) != 0)
            continue;
        const auto value = line.find_first_not_of(' ', start + label.size());
        return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Whether readelf's symbol table `symbols` names `name` as undefined: the
// object calls it from elsewhere.
bool referencesSymbol(const std::string& symbols, const std::string& name)
{
    std::istringstream lines(symbols);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        // Num: Value Size Type Bind Vis Ndx Name
        if (words.size() >= 8 && words[6] == "UND" && words[7] == name)
            return true;
    }
    return false;
}

// The control-flow protection marks that readelf -n shows in the property
// note of an object built with them, for the package's architecture; empty
// for an architecture that has none.
std::string controlFlowMarks()
{
    if (debianArchitecture == "amd64")
        return "x86 feature: IBT, SHSTK";
    if (debianArchitecture == "arm64")
        return "AArch64 feature: BTI, PAC";
    return "";
}

class PackagedProgramHardening : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(debianPackage))
            << debianPackage << " is missing: `make package` builds it";
        ASSERT_TRUE(std::filesystem::exists(VEXLAR_PROGRAM_BUILD_RECORD))
            << VEXLAR_PROGRAM_BUILD_RECORD << " is missing: configuring the program's build writes it";
        ASSERT_FALSE(root_.path().empty()) << "no temporary folder";
        ASSERT_TRUE(succeeded(runTool({"dpkg", "--extract", debianPackage, root_.path().string()})))
            << "dpkg -x " << debianPackage << " failed";
        ASSERT_TRUE(std::filesystem::exists(program()));
    }

    std::string program() const { return (root_.path() / "usr/games/vexlar-calc").string(); }

    // Linked dynamically: it names a dynamic loader to run it.
    bool programIsDynamic() const { return contains(readelf("--program-headers", program()), "INTERP"); }

private:
    TemporaryFolder root_;
};

// The kernel loads a PIE at a random address. A shared library is of type
// DYN too; the PIE flag tells a program.
TEST_F(PackagedProgramHardening, IsAPositionIndependentExecutable)
{
    const std::string type = reportValue(readelf("--file-header", program()), "Type:");
    EXPECT_EQ("DYN", type.substr(0, type.find(' '))) << type;
    const std::string dynamic = readelf("--dynamic", program());
    EXPECT_TRUE(contains(dynamic, "(FLAGS_1)") && contains(dynamic, " PIE")) << dynamic;
}

// Relocated data becomes read-only once relocated (GNU_RELRO), and every
// relocation is done at start-up (BIND_NOW), so that nothing of it stays
// writable while the program runs.
TEST_F(PackagedProgramHardening, RelocationsAreBoundAtStartUpAndThenReadOnly)
{
    EXPECT_TRUE(contains(readelf("--program-headers", program()), "GNU_RELRO"));
    const std::string dynamic = readelf("--dynamic", program());
    EXPECT_TRUE(contains(dynamic, "BIND_NOW")) << dynamic;
}

// Packed, the relative relocations are a fraction of their size, and a
// static PIE relocates itself faster at start-up.
TEST_F(PackagedProgramHardening, RelativeRelocationsArePackedWhereTheLinkerPacksThem)
{
    const bool packed = contains(readelf("--dynamic", program()), "(RELR)");
    EXPECT_EQ(recordedProgramBuild().packedRelativeRelocations, packed)
        << "the build's linker " << (packed ? "does not pack" : "packs")
        << " relative relocations, the program's are " << (packed ? "packed" : "not packed");
}

// The linker marks a program as built for control-flow protection only when
// every part of it is, the C library's included: the program carries the
// marks exactly when the C library that it is linked with does, and never
// claims them for code that was built without them.
TEST_F(PackagedProgramHardening, CarriesControlFlowMarksExactlyWhenItsCLibraryDoes)
{
    const std::string marks = controlFlowMarks();
    ASSERT_FALSE(marks.empty()) << "no control-flow marks known for " << debianArchitecture;
    const std::string startFile = recordedProgramBuild().startFile;
    ASSERT_TRUE(std::filesystem::exists(startFile)) << startFile;
    const bool libraryMarked = contains(readelf("--notes", startFile), marks);
    const bool programMarked = contains(readelf("--notes", program()), marks);
    EXPECT_EQ(libraryMarked, programMarked) << "C library start file " << startFile << " is "
                                            << (libraryMarked ? "" : "not ") << "marked " << marks;
}

// hardening-check reads a program's protections from the C library
// functions that it imports, so it has something to read only in a
// dynamically linked program; for a static one it answers "no" whatever the
// flags, and the tests above and of the objects below show them.
// Control-flow protection is asked for only where the C library has it
// (above), and hardening-check knows only x86's. (It reports stack clash
// protection, which is not used, as unknown, not as a failure.)
TEST_F(PackagedProgramHardening, PassesHardeningCheckWhereItIsDynamic)
{
    if (!programIsDynamic())
        GTEST_SKIP() << "statically linked: hardening-check has no imports to read";
    Command command = {"hardening-check"};
    const std::string marks = controlFlowMarks();
    if (debianArchitecture != "amd64" ||
        !contains(readelf("--notes", recordedProgramBuild().startFile), marks))
        command.push_back("--nocfprotection");
    command.push_back(program());
    const CommandRun check = runTool(command);
    EXPECT_TRUE(succeeded(check)) << check.output;
}

// The product's own code, as compiled for the package's program.
class ProductObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(VEXLAR_PROGRAM_BUILD_RECORD))
            << VEXLAR_PROGRAM_BUILD_RECORD << " is missing: configuring the program's build writes it";
        objects_ = recordedProgramBuild().objects;
        ASSERT_GT(objects_.size(), 1u) << "no objects recorded";
        for (const std::string& object : objects_)
            ASSERT_TRUE(std::filesystem::exists(object)) << object << ": the program is not built";
    }

    // Whether any of the objects calls the function `name`.
    bool anyReferences(const std::string& name) const
    {
        for (const std::string& object : objects_)
            if (referencesSymbol(readelf("--syms", object), name))
                return true;
        return false;
    }

    std::vector<std::string> objects_;
};

// A function with a stack canary calls __stack_chk_fail when the canary was
// overwritten; several of the product's functions hold arrays.
TEST_F(ProductObjects, AreBuiltWithTheStackProtector)
{
    EXPECT_TRUE(anyReferences("__stack_chk_fail"));
}

// Fortified, the figure format's snprintf into its buffer is the C library's
// __snprintf_chk, which is told the buffer's size.
TEST_F(ProductObjects, CallTheFortifiedSnprintf)
{
    EXPECT_TRUE(anyReferences("__snprintf_chk"));
}

TEST_F(ProductObjects, EachCarriesTheControlFlowMarks)
{
    const std::string marks = controlFlowMarks();
    ASSERT_FALSE(marks.empty()) << "no control-flow marks known for " << debianArchitecture;
    for (const std::string& object : objects_)
        EXPECT_TRUE(contains(readelf("--notes", object), marks)) << object;
}

} // namespace
