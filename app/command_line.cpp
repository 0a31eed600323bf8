#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tagskop {
namespace {

// The options that Qt 6 takes out of the command line itself (QCoreApplication,
// QGuiApplication, QApplication and the xcb platform), each also written with
// two dashes. Qt takes some of them only on its xcb platform (-display,
// -geometry, …); elsewhere they still name no file.
struct QtOption {
    std::string_view name;
    bool takesValue;
};
constexpr std::array kQtOptions{
    QtOption{"display", true},       QtOption{"dograb", false},
    QtOption{"geometry", true},      QtOption{"icon", true},
    QtOption{"name", true},          QtOption{"nograb", false},
    QtOption{"platform", true},      QtOption{"platformpluginpath", true},
    QtOption{"platformtheme", true}, QtOption{"plugin", true},
    QtOption{"qdebug", false},       QtOption{"qdevel", false},
    QtOption{"qmljsdebugger", true}, QtOption{"qwindowgeometry", true},
    QtOption{"qwindowicon", true},   QtOption{"qwindowtitle", true},
    QtOption{"reverse", false},      QtOption{"session", true},
    QtOption{"style", true},         QtOption{"stylesheet", true},
    QtOption{"testability", false},  QtOption{"title", true},
    QtOption{"visual", true},        QtOption{"widgetcount", false},
};
// Those that Qt also takes with their value joined by "=".
constexpr std::array<std::string_view, 3> kJoinedQtOptions{"qmljsdebugger=", "style=", "stylesheet="};

const QtOption* FindQtOption(std::string_view name)
{
    const auto found =
        std::find_if(kQtOptions.begin(), kQtOptions.end(), [name](const QtOption& o) { return o.name == name; });
    return found == kQtOptions.end() ? nullptr : &*found;
}

bool IsJoinedQtOption(std::string_view name)
{
    return std::any_of(kJoinedQtOptions.begin(), kJoinedQtOptions.end(),
                       [name](std::string_view prefix) { return name.starts_with(prefix); });
}

CommandLine UsageError(std::string text)
{
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = std::move(text);
    return line;
}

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
    CommandLine line;
    line.qtArguments.push_back(argc > 0 ? argv[0] : nullptr);
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.files.push_back(argv[i]);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::Action::ShowHelp;
            return line;
        }
        if (argument == "--version") {
            line.action = CommandLine::Action::ShowVersion;
            return line;
        }
        const std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        const QtOption* option = FindQtOption(name);
        if (option == nullptr && !IsJoinedQtOption(name))
            return UsageError("unrecognized option '" + std::string(argument) + "'");
        line.qtArguments.push_back(argv[i]);
        if (option != nullptr && option->takesValue) {
            if (i + 1 >= argc)
                return UsageError("option '" + std::string(argument) + "' requires an argument");
            line.qtArguments.push_back(argv[++i]);
        }
    }
    line.qtArguments.push_back(nullptr);
    return line;
}

} // namespace tagskop
