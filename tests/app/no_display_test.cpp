// tagskop where no display can be opened: one line and exit status 1.
#include "tests/support/case_name.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tagskop {
namespace {

// No display of any kind, unless a case names one.
const std::vector<std::string> kNoDisplay{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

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
