// Both programs' command lines, read by the one rule they share: one table of
// calls, each run over the programs it concerns.
#include "tests/support/case_name.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tagskop {
namespace {

using testing::ProgramRun;

struct Program {
    const char* name;
    const char* path;
};

const Program kDump{"tagskop-dump", TAGSKOP_DUMP};
#ifdef TAGSKOP_PROGRAM
const Program kTagskop{"tagskop", TAGSKOP_PROGRAM};
#endif

// Texts of the cases: "{P}" stands for the program's name, "{F}" for a small
// TIFF in the case's folder.
const std::string kFile = "{F}";
const std::string kUsageStart = "Usage: {P} [OPTION]... [--] ";

std::string UsageError(const std::string& problem)
{
    return "{P}: " + problem + "\nTry '{P} --help'.\n";
}

std::string Unrecognized(const std::string& option)
{
    return UsageError("unrecognized option '" + option + "'");
}

enum class Programs { Both, DumpOnly, TagskopOnly };

struct CallCase {
    const char* name;
    Programs programs;
    std::vector<std::string> arguments;
    int exitCode;
    std::string outStart;                             // stdout begins with it, and is no more where err is given
    std::optional<std::string> err;                   // stderr, whole; where none is given, the usage
    std::optional<std::string> outEnd = std::nullopt; // how stdout ends, where given
};

const CallCase kCallCases[] = {
    {"Help", Programs::Both, {"--help"}, 0, kUsageStart, ""},
    {"ShortHelp", Programs::Both, {"-h"}, 0, kUsageStart, ""},
    {"HelpAfterAFile", Programs::Both, {kFile, "--help"}, 0, kUsageStart, ""},
    {"HelpAmongFilesAndQtOptions", Programs::TagskopOnly, {kFile, "-platform", "xcb", "--help"}, 0, kUsageStart, ""},
    {"Version", Programs::Both, {"--version"}, 0, "{P} 1.0.0\n", ""},
    {"FirstOptionDecides", Programs::Both, {"--version", "--bogus"}, 0, "{P} 1.0.0\n", ""},
    {"UnknownLongOption", Programs::Both, {"--bogus"}, 2, "", Unrecognized("--bogus")},
    {"UnknownShortOption", Programs::Both, {"-x", kFile}, 2, "", Unrecognized("-x")},
    {"UnknownOptionAfterAFile", Programs::Both, {kFile, "--jsn"}, 2, "", Unrecognized("--jsn")},
    {"UnknownBeforeHelp", Programs::Both, {"-q", "--help"}, 2, "", Unrecognized("-q")},
    {"ValueJoinedToAnOptionWithout", Programs::Both, {"--json=yes"}, 2, "", Unrecognized("--json=yes")},
    {"ThreeDashes", Programs::Both, {"---reverse"}, 2, "", Unrecognized("---reverse")},
    {"VersionHasTwoDashes", Programs::Both, {"-version"}, 2, "", Unrecognized("-version")},
    {"FileLikeAnOptionBeforeTheEnd", Programs::Both, {"-scan.tif", "--", kFile}, 2, "", Unrecognized("-scan.tif")},
    {"QtOptionWithoutItsValue",
     Programs::TagskopOnly,
     {kFile, "-style"},
     2,
     "",
     UsageError("option '-style' requires an argument")},
    {"ListWithoutItsName",
     Programs::DumpOnly,
     {"--files0-from"},
     2,
     "",
     UsageError("option '--files0-from' requires an argument")},
    {"ListAndFiles",
     Programs::DumpOnly,
     {"--files0-from=-", "a.tif"},
     2,
     "",
     UsageError("extra operand 'a.tif'\nfile operands cannot be combined with --files0-from")},
    {"NoFile", Programs::DumpOnly, {}, 2, "", UsageError("missing file operand")},
    {"OnlyTheEndOfOptions", Programs::DumpOnly, {"--"}, 2, "", UsageError("missing file operand")},
    {"OnlyJson", Programs::DumpOnly, {"--json"}, 2, "", UsageError("missing file operand")},
    {"DashAloneIsAFile",
     Programs::DumpOnly,
     {"-"},
     1,
     "Pfad\t\nDatei\t-\n",
     "{P}: -: Ungültiges Argument zum Codieren des Datums.\n"},
    {"AfterTheEndOfOptionsAllAreFiles",
     Programs::DumpOnly,
     {"--", "--help"},
     1,
     "Pfad\t\nDatei\t--help\n",
     "{P}: --help: Ungültiges Argument zum Codieren des Datums.\n"},
    {"JsonAfterTheFile", Programs::DumpOnly, {kFile, "--json"}, 0, "{\"name\":", "", "\"error\":null}\n"},
    {"FileAfterTheEndOfOptions",
     Programs::DumpOnly,
     {"--", kFile},
     0,
     "Pfad\t",
     "",
     "\nStatus\t1 Directories (0 Daten-Blöcke)\n"},
};

void ReplaceAll(std::string& text, const std::string& what, const std::string& by)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
}

struct Call {
    Program program;
    const CallCase* call;
};

std::vector<Call> Calls()
{
    std::vector<Call> calls;
    for (const CallCase& c : kCallCases) {
        if (c.programs != Programs::TagskopOnly)
            calls.push_back({kDump, &c});
#ifdef TAGSKOP_PROGRAM
        if (c.programs != Programs::DumpOnly)
            calls.push_back({kTagskop, &c});
#endif
    }
    return calls;
}

// No display of any kind: a call of tagskop that reached the window would end
// in Qt's abort, not with one of the statuses above.
const std::vector<std::string> kEnvironment{"LC_ALL=C", "TZ=UTC", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

class CallTest : public ::testing::TestWithParam<Call> {};

TEST_P(CallTest, PrintsAndExitsAsGnuProgramsDo)
{
    const Program& program = GetParam().program;
    const CallCase& c = *GetParam().call;
    const testing::TempDir dir;
    testing::TiffBuilder tiff;
    tiff.AppendDirectory({tiff.Short(0x1000, 7)});
    const std::string file = dir.Write("small.tif", tiff.Bytes());
    const auto filled = [&](std::string text) {
        ReplaceAll(text, "{P}", program.name);
        ReplaceAll(text, kFile, file);
        return text;
    };
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(filled(argument));

    const ProgramRun run = testing::RunProgram(program.path, arguments, kEnvironment);
    EXPECT_EQ(run.exitCode, c.exitCode);
    const std::string outStart = filled(c.outStart);
    EXPECT_EQ(run.out.substr(0, outStart.size()), outStart);
    if (c.outStart.empty()) {
        EXPECT_EQ(run.out, "");
    }
    if (c.outEnd) {
        ASSERT_GE(run.out.size(), c.outEnd->size()) << run.out;
        EXPECT_EQ(run.out.substr(run.out.size() - c.outEnd->size()), *c.outEnd);
    }
    if (c.err)
        EXPECT_EQ(run.err, filled(*c.err));
    else
        EXPECT_EQ(run.err.substr(0, filled(kUsageStart).size()), filled(kUsageStart)) << "the usage, on stderr";
}

std::string CallName(const ::testing::TestParamInfo<Call>& info)
{
    return std::string(info.param.call->name) + (info.param.program.path == kDump.path ? "_Dump" : "_Tagskop");
}

INSTANTIATE_TEST_SUITE_P(Calls, CallTest, ::testing::ValuesIn(Calls()), CallName);

class AnswerTest : public ::testing::TestWithParam<Program> {};

// A failed write of the help or the version is an error, with the system's
// reason, as a script must learn that the text did not arrive.
TEST_P(AnswerTest, FailedWriteOfHelpOrVersionIsAnError)
{
    const Program& program = GetParam();
    struct Redirection {
        const char* shell;
        const char* reason;
    };
    for (const char* option : {"--help", "-h", "--version"}) {
        for (const Redirection redirection :
             {Redirection{">/dev/full", "No space left on device"}, Redirection{">&-", "Bad file descriptor"}}) {
            SCOPED_TRACE(std::string(option) + redirection.shell);
            const ProgramRun run = testing::RunProgram(
                "/bin/sh", {"-c", std::string("exec \"$0\" \"$@\" ") + redirection.shell, program.path, option},
                kEnvironment);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, std::string(program.name) + ": cannot write the output: " + redirection.reason + "\n");
        }
    }
}

std::vector<Program> Programs()
{
#ifdef TAGSKOP_PROGRAM
    return {kDump, kTagskop};
#else
    return {kDump};
#endif
}

std::string ProgramName(const ::testing::TestParamInfo<Program>& info)
{
    return info.param.path == kDump.path ? "Dump" : "Tagskop";
}

INSTANTIATE_TEST_SUITE_P(Programs, AnswerTest, ::testing::ValuesIn(Programs()), ProgramName);

TEST(DumpHelp, NamesEveryOption)
{
    const ProgramRun run = testing::RunProgram(TAGSKOP_DUMP, {"--help"});
    for (const char* option : {"--json", "--files0-from=F", "--map", "--check", "--svg", "--tree", "--values=N",
                               "--hex", "--ifd=PATH", "--tag=TAG", "--profile=NAMES", "--policy=FILE",
                               "--decode", "-h, --help", "--version", "--"})
        EXPECT_NE(run.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

} // namespace
} // namespace tagskop
