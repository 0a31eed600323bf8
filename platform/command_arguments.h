#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop {

// One option of a program's list.
struct OptionRow {
    enum class Dashes { One, Two, OneOrTwo };
    enum class Value {
        None,        // stands alone
        Next,        // takes the next argument, whatever it is
        NextOrJoined // the next argument, or the rest after "=" ("--name=VALUE")
    };
    std::string_view name; // without its dashes
    Dashes dashes;
    Value value = Value::None;
    int id = 0; // the program's own name for what the option does
};

// An option as it stood on the command line.
struct GivenOption {
    const OptionRow* row; // its row in the program's table
    int index;            // of its word in argv
    int wordCount;        // 2 where its value is the next argument
    const char* value;    // nullptr for an option without a value
};

struct ReadArguments {
    // -h or --help, --version: asked for by the first of them met, before
    // any usage error; nothing after it is read.
    enum class Answer { None, Help, Version };
    Answer answer = Answer::None;
    std::vector<GivenOption> options; // in their order
    std::vector<const char*> files;   // in their order, as given
    std::string error;                // a usage error ("unrecognized option '-x'"); empty when none
};

// Reads argv by the one rule both programs share: options may stand anywhere
// before "--", which ends them; an argument that does not begin with "-", and
// "-" alone, is a file (never standard input); any other argument that begins
// with "-" before "--" is -h, --help, --version, an option of the list or a
// usage error. The first help, version or usage error ends the reading.
ReadArguments ReadCommandArguments(std::span<const OptionRow> options, int argc, char* const argv[]);

} // namespace tagskop
