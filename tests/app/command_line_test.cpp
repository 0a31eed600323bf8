#include "app/command_line.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop {
namespace {

using Action = CommandLine::Action;
using Words = std::vector<std::string>;

struct CommandLineCase {
    const char* name;
    Words arguments; // after the program's name
    Action action;
    Words qtArguments; // after the program's name
    Words files;
    std::string error;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, SortsQtOptionsFromFiles)
{
    const CommandLineCase& c = GetParam();
    std::vector<std::string> words{"tagskop"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const CommandLine line = ReadCommandLine(static_cast<int>(words.size()), argv.data());
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.error, c.error);
    if (c.action != Action::OpenWindow)
        return;
    EXPECT_EQ(Words(line.files.begin(), line.files.end()), c.files);
    ASSERT_GE(line.qtArguments.size(), 2U);
    EXPECT_EQ(line.qtArguments.front(), argv.front());
    EXPECT_EQ(line.qtArguments.back(), nullptr);
    EXPECT_EQ(Words(line.qtArguments.begin() + 1, line.qtArguments.end() - 1), c.qtArguments);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Nothing", {}, Action::OpenWindow, {}, {}, ""},
        CommandLineCase{"Files", {"a.tif", "b/c.tif"}, Action::OpenWindow, {}, {"a.tif", "b/c.tif"}, ""},
        CommandLineCase{"DashAloneAndEmptyAreFiles", {"-", ""}, Action::OpenWindow, {}, {"-", ""}, ""},
        CommandLineCase{"QtOptionsAnywhereBeforeTheEnd",
                        {"-platform", "xcb", "a.tif", "-reverse", "--style", "fusion", "-style=windows", "b.tif"},
                        Action::OpenWindow,
                        {"-platform", "xcb", "-reverse", "--style", "fusion", "-style=windows"},
                        {"a.tif", "b.tif"},
                        ""},
        CommandLineCase{"X11OptionsNameNoFile",
                        {"-display", ":1", "-geometry", "800x600", "-name", "n", "-nograb", "a.tif"},
                        Action::OpenWindow,
                        {"-display", ":1", "-geometry", "800x600", "-name", "n", "-nograb"},
                        {"a.tif"},
                        ""},
        CommandLineCase{"QtOptionsValueIsTakenWhateverItIs",
                        {"-qwindowtitle", "-x", "-stylesheet", "--", "a.tif"},
                        Action::OpenWindow,
                        {"-qwindowtitle", "-x", "-stylesheet", "--"},
                        {"a.tif"},
                        ""},
        CommandLineCase{"DoubleDashEndsOptionsAndIsNoFile",
                        {"a.tif", "--", "-b.tif", "--", "-platform", "--help"},
                        Action::OpenWindow,
                        {},
                        {"a.tif", "-b.tif", "--", "-platform", "--help"},
                        ""},
        CommandLineCase{"Help", {"a.tif", "--help", "--bogus"}, Action::ShowHelp, {}, {}, ""},
        CommandLineCase{"ShortHelp", {"-h"}, Action::ShowHelp, {}, {}, ""},
        CommandLineCase{"Version", {"-reverse", "--version"}, Action::ShowVersion, {}, {}, ""},
        CommandLineCase{"UnknownOption",
                        {"a.tif", "-x", "--help"},
                        Action::UsageError,
                        {},
                        {},
                        "unrecognized option '-x'"},
        CommandLineCase{"UnknownLongOption", {"--bogus"}, Action::UsageError, {}, {}, "unrecognized option '--bogus'"},
        CommandLineCase{"ThreeDashes", {"---reverse"}, Action::UsageError, {}, {}, "unrecognized option '---reverse'"},
        CommandLineCase{"ValueJoinedOnlyWhereQtTakesIt",
                        {"-platform=xcb"},
                        Action::UsageError,
                        {},
                        {},
                        "unrecognized option '-platform=xcb'"},
        CommandLineCase{"LongVersionOnly", {"-version"}, Action::UsageError, {}, {}, "unrecognized option '-version'"},
        CommandLineCase{"ValueMissing",
                        {"a.tif", "-platform"},
                        Action::UsageError,
                        {},
                        {},
                        "option '-platform' requires an argument"}),
    testing::CaseName());

} // namespace
} // namespace tagskop
