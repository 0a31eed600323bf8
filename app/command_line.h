#pragma once

#include <string>
#include <vector>

namespace tagskop {

// What a start of tagskop asks for, read from its arguments before the
// application object exists, so that help, version and usage errors need no
// display.
struct CommandLine {
    enum class Action { OpenWindow, ShowHelp, ShowVersion, UsageError };
    Action action = Action::OpenWindow;
    // The program's name followed by Qt's own options with their values, in
    // their order, and a closing null: the argv that QApplication is given.
    // Nothing after "--" is in it, so that Qt takes no file for its option.
    std::vector<char*> qtArguments;
    std::vector<const char*> files; // in their order, as given
    std::string error;              // for UsageError: "unrecognized option '-x'" or the like
};

// Options may stand anywhere before "--"; the first help, version or
// usage error met decides.
CommandLine ReadCommandLine(int argc, char* argv[]);

extern const char kUsage[];

} // namespace tagskop
