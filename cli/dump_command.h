#pragma once

#include "cli/view_settings.h"

#include <string>
#include <vector>

namespace tagskop {

// What a run does besides its view.
struct RunOptions {
    const char* listName = nullptr; // --files0-from
    unsigned jobs = 1;
    bool recursive = false;
    bool summary = false;
    bool summarize = false;
    const char* skipDone = nullptr;
    enum class Progress { Auto, Forced, Off } progress = Progress::Auto;
};

// What the dump's command line asks for: the help, the version, a usage
// error, or a run of a view over its files.
struct DumpCommand {
    enum class Kind { Run, Help, Version, UsageError };
    Kind kind = Kind::Run;
    std::string text; // the usage (Help), or the usage error's problem
    ViewSettings settings;
    RunOptions run;
    std::vector<const char*> files; // the operands, in their order
};

// Reads argv by the programs' one rule of arguments (ReadCommandArguments),
// the dump's options and which of them go together; a --policy file is read
// here, and a policy that cannot be read is a usage error.
DumpCommand ReadDumpCommand(int argc, char** argv);

} // namespace tagskop
