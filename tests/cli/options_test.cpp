// The dump's command line as GNU programs take it.
#include "tests/support/case_name.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

namespace tagskop {
namespace {

using testing::ProgramRun;

constexpr const char* kFile = "FILE"; // stands for a small TIFF in the case's folder
constexpr const char* kUsageStart = "Usage: tagskop-dump [OPTION]... [--] FILE...\n";

std::string Unrecognized(const std::string& option)
{
    return "tagskop-dump: unrecognized option '" + option + "'\nTry 'tagskop-dump --help'.\n";
}

struct CallCase {
    const char* name;
    std::vector<std::string> arguments;
    // stdout begins with out; stderr is err; or, where the fragment is
    // given, stdout holds it.
    std::string out;
    std::string err;
    int exitCode;
    std::string outHolds = {};
};

const CallCase kCallCases[] = {
    {"Help", {"--help"}, kUsageStart, "", 0},
    {"ShortHelp", {"-h"}, kUsageStart, "", 0},
    {"HelpAfterAFile", {kFile, "--help"}, kUsageStart, "", 0},
    {"Version", {"--version"}, "tagskop-dump 1.0.0\n", "", 0},
    {"UnknownLongOption", {"--bogus"}, "", Unrecognized("--bogus"), 2},
    {"UnknownShortOption", {"-x"}, "", Unrecognized("-x"), 2},
    {"UnknownOptionAfterAFile", {kFile, "--jsn"}, "", Unrecognized("--jsn"), 2},
    {"FirstOptionDecides", {"--version", "--bogus"}, "tagskop-dump 1.0.0\n", "", 0},
    {"UnknownBeforeHelp", {"-q", "--help"}, "", Unrecognized("-q"), 2},
    {"OptionValueIsNoOption", {"--json=yes"}, "", Unrecognized("--json=yes"), 2},
    {"SingleDash", {"-"}, "", Unrecognized("-"), 2},
    {"NoFile", {}, "", "", 2, {}},
    {"OnlyTheEndOfOptions", {"--"}, "", "", 2},
    {"OnlyJson", {"--json"}, "", "", 2},
    {"AfterTheEndOfOptionsAllAreFiles",
     {"--", "--help"},
     "Pfad\t\nDatei\t--help\n",
     "tagskop-dump: --help: Ungültiges Argument zum Codieren des Datums.\n",
     1},
    {"JsonAfterTheFile", {kFile, "--json"}, "{\"name\":", "", 0},
    {"FileAfterTheEndOfOptions", {"--", kFile}, "Pfad\t", "", 0, "\nStatus\t1 Directories (0 Daten-Blöcke)\n"},
};

class DumpCallTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(DumpCallTest, PrintsAndExitsAsGnuProgramsDo)
{
    const CallCase& c = GetParam();
    const testing::TempDir dir;
    testing::TiffBuilder tiff;
    tiff.AppendDirectory({tiff.Short(0x1000, 7)});
    const std::string file = dir.Write("small.tif", tiff.Bytes());
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        if (argument == kFile)
            argument = file;
    }
    const ProgramRun run = testing::RunProgram(TAGSKOP_DUMP, arguments, {"LC_ALL=C", "TZ=UTC"});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    if (c.out.empty()) {
        EXPECT_EQ(run.out, "");
    }
    EXPECT_NE(run.out.find(c.outHolds), std::string::npos) << run.out;
    if (c.exitCode == 2 && c.err.empty())
        EXPECT_EQ(run.err.substr(0, std::string_view(kUsageStart).size()), kUsageStart) << "the usage, on stderr";
    else
        EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Calls, DumpCallTest, ::testing::ValuesIn(kCallCases), testing::CaseName());

TEST(DumpCall, HelpNamesEveryOption)
{
    const ProgramRun run = testing::RunProgram(TAGSKOP_DUMP, {"--help"});
    for (const char* option : {"--json", "-h, --help", "--version", "--"})
        EXPECT_NE(run.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

// A failed write of the usage or the version is an error, as of the output.
TEST(DumpCall, FailedWriteOfHelpOrVersionIsAnError)
{
    for (const char* option : {"--help", "-h", "--version"}) {
        for (const char* redirection : {">/dev/full", ">&-"}) {
            SCOPED_TRACE(std::string(option) + redirection);
            const ProgramRun run = testing::RunProgram(
                "/bin/sh", {"-c", std::string("exec \"$0\" \"$@\" ") + redirection, TAGSKOP_DUMP, option});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "tagskop-dump: cannot write the output\n");
        }
    }
}

} // namespace
} // namespace tagskop
