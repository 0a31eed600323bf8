#include "app/command_line.h"

#include "platform/command_arguments.h"

#include <string_view>

namespace tagskop {
namespace {

using Dashes = OptionRow::Dashes;
using Value = OptionRow::Value;

constexpr OptionRow QtFlag(std::string_view name)
{
    return {name, Dashes::OneOrTwo, Value::None};
}

constexpr OptionRow QtOption(std::string_view name, Value value = Value::Next)
{
    return {name, Dashes::OneOrTwo, value};
}

// Besides help and version, tagskop takes only the options that Qt 6 takes
// out of the command line itself (QCoreApplication, QGuiApplication, QApplication and the xcb
// platform), with one dash or two. Qt takes some of them only on its xcb
// platform (-display, -geometry, …); elsewhere they still name no file.
constexpr OptionRow kOptions[] = {
    QtOption("display"),
    QtFlag("dograb"),
    QtOption("geometry"),
    QtOption("icon"),
    QtOption("name"),
    QtFlag("nograb"),
    QtOption("platform"),
    QtOption("platformpluginpath"),
    QtOption("platformtheme"),
    QtOption("plugin"),
    QtFlag("qdebug"),
    QtFlag("qdevel"),
    QtOption("qmljsdebugger", Value::NextOrJoined),
    QtOption("qwindowgeometry"),
    QtOption("qwindowicon"),
    QtOption("qwindowtitle"),
    QtFlag("reverse"),
    QtOption("session"),
    QtOption("style", Value::NextOrJoined),
    QtOption("stylesheet", Value::NextOrJoined),
    QtFlag("testability"),
    QtOption("title"),
    QtOption("visual"),
    QtFlag("widgetcount"),
};

} // namespace

const char kUsage[] = "Usage: tagskop [OPTION]... [--] [FILE]...\n"
                      "Shows the inner structure of TIFF files in a window: the file facts, the analysis\n"
                      "table and the status line. Each FILE is analysed once the window shows, one after\n"
                      "another, and the window ends on the last; an error box ends the list.\n"
                      "\n"
                      "  -h, --help     print this help and exit\n"
                      "      --version  print the version and exit\n"
                      "      --         end the options: every argument after it is a FILE, also one\n"
                      "                 that begins with \"-\"\n"
                      "\n"
                      "Qt's own options are taken as well, with one dash or two, among them\n"
                      "-platform NAME, -style NAME, -stylesheet FILE, -reverse, -qwindowgeometry WxH+X+Y,\n"
                      "-qwindowtitle TITLE, -qwindowicon FILE, -platformtheme NAME, -session ID and, on\n"
                      "X11, -display DISPLAY and -geometry WxH+X+Y (see tagskop(1)).\n"
                      "\n"
                      "Exit status: 0 when the window was closed, 1 when the help or the version could\n"
                      "not be written, 2 for a usage error.\n";

CommandLine ReadCommandLine(int argc, char* argv[])
{
    const ReadArguments arguments = ReadCommandArguments(kOptions, argc, argv);
    CommandLine line;
    switch (arguments.answer) {
    case ReadArguments::Answer::Help:
        line.action = CommandLine::Action::ShowHelp;
        return line;
    case ReadArguments::Answer::Version:
        line.action = CommandLine::Action::ShowVersion;
        return line;
    case ReadArguments::Answer::None:
        break;
    }
    if (!arguments.error.empty()) {
        line.action = CommandLine::Action::UsageError;
        line.error = arguments.error;
        return line;
    }
    line.qtArguments.push_back(argc > 0 ? argv[0] : nullptr);
    for (const GivenOption& option : arguments.options)
        line.qtArguments.insert(line.qtArguments.end(), argv + option.index, argv + option.index + option.wordCount);
    line.qtArguments.push_back(nullptr);
    line.files = arguments.files;
    return line;
}

} // namespace tagskop
