#include "app/command_line.h"

#include "tests/support/case_name.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tagskop {
namespace {

// No display of any kind: a call that reached the window would end with
// "cannot open the display", not with one of the answers below.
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

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment; // in place of those of kNoDisplay with the same names
    std::string reported;                 // what Qt says, within the message
};

class TagskopWithoutADisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

// A window that cannot open is one line on stderr, with Qt's reason and
// without its advice to reinstall, and exit status 1, not Qt's abort.
TEST_P(TagskopWithoutADisplayTest, SaysSoAndExitsWith1)
{
    const NoDisplayCase& c = GetParam();
    // A private runtime folder without a compositor's socket in it, where
    // the Wayland library looks for one.
    const testing::TempDir runtime;
    std::vector<std::string> environment = c.environment;
    for (const std::string& entry : kNoDisplay) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(c.environment.begin(), c.environment.end(),
                         [&](const std::string& own) { return own.starts_with(name); }))
            environment.push_back(entry);
    }
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.Path());
    const testing::ProgramRun run = testing::RunProgram(TAGSKOP_PROGRAM, c.arguments, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    const std::string prefix = "tagskop: cannot open the display: ";
    EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << run.err;
    EXPECT_NE(run.err.find(c.reported), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.find("Reinstalling"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Displays, TagskopWithoutADisplayTest,
                         ::testing::Values(NoDisplayCase{"NoneNamed", {"a.tif"}, {}, "could not connect to display"},
                                           NoDisplayCase{"NoServerAtTheNamedDisplay",
                                                         {},
                                                         {"DISPLAY=:97"},
                                                         "could not connect to display :97"},
                                           NoDisplayCase{"NoWaylandCompositor",
                                                         {"-platform", "wayland", "a.tif"},
                                                         {"XDG_RUNTIME_DIR=/nonexistent"},
                                                         "wayland"},
                                           NoDisplayCase{"UnknownPlatform", {"-platform", "nosuch"}, {}, "\"nosuch\""}),
                         testing::CaseName());

} // namespace
} // namespace tagskop
