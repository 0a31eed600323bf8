#include "app/command_line.h"

#include "tests/support/case_name.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop {
namespace {

// No display of any kind: a call that reached the window would end in Qt's
// abort, not with one of the statuses below.
const std::vector<std::string> kNoDisplay{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

const std::string kTryHelp = "Try 'tagskop --help'.\n";

struct CallCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string out;
    std::string err;
};

class TagskopCallTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(TagskopCallTest, AnswersWithoutAWindow)
{
    const CallCase& c = GetParam();
    const testing::ProgramRun run = testing::RunProgram(TAGSKOP_PROGRAM, c.arguments, kNoDisplay);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TagskopCallTest,
    ::testing::Values(
        CallCase{"Help", {"--help"}, 0, kUsage, ""}, CallCase{"ShortHelp", {"-h"}, 0, kUsage, ""},
        CallCase{"HelpAmongFilesAndQtOptions", {"a.tif", "-platform", "xcb", "--help"}, 0, kUsage, ""},
        CallCase{"Version", {"--version"}, 0, "tagskop " TAGSKOP_VERSION "\n", ""},
        CallCase{"UnknownShortOption", {"-x", "a.tif"}, 2, "", "tagskop: unrecognized option '-x'\n" + kTryHelp},
        CallCase{"UnknownLongOption",
                 {"a.tif", "--bogus"},
                 2,
                 "",
                 "tagskop: unrecognized option '--bogus'\n" + kTryHelp},
        CallCase{"FileLikeAnOptionBeforeTheEnd",
                 {"-scan.tif", "--", "a.tif"},
                 2,
                 "",
                 "tagskop: unrecognized option '-scan.tif'\n" + kTryHelp},
        CallCase{"QtOptionWithoutItsValue",
                 {"a.tif", "-style"},
                 2,
                 "",
                 "tagskop: option '-style' requires an argument\n" + kTryHelp}),
    testing::CaseName());

TEST(TagskopCall, FailedWriteOfTheHelpIsReported)
{
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const testing::ProgramRun run = testing::RunProgram(
            "/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", TAGSKOP_PROGRAM, option}, kNoDisplay);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tagskop: cannot write the output: No space left on device\n");
    }
}

} // namespace
} // namespace tagskop
