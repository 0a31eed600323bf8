#pragma once

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

namespace tagskop::testing {

// The dump's JSON Lines as two strict parsers read them.
struct StrictJsonRuns {
    ProgramRun python; // prints the number of lines
    ProgramRun jq;     // prints filter of each object
};

// Saves out in dir and reads it with python3's json, which parses every line
// strictly and runs checks (lines of Python, each indented by 4 spaces) on
// each object o, and with jq, which applies filter. Both parsers are in the
// tests' set of packages (tools/deps.sh tests).
inline StrictJsonRuns ParseStrictly(const TempDir& dir, const std::string& out, const std::string& checks,
                                    const std::string& filter)
{
    const std::string lines = dir.Path() + "/out.jsonl";
    std::ofstream(lines, std::ios::binary) << out;
    EXPECT_EQ(::access("/usr/bin/python3", X_OK), 0) << "python3 is missing";
    EXPECT_EQ(::access("/usr/bin/jq", X_OK), 0) << "jq is missing";
    const std::string script = "import json, sys\n"
                               "lines = open(sys.argv[1], 'rb').read().decode('utf-8').split('\\n')\n"
                               "assert lines[-1] == ''\n"
                               "for line in lines[:-1]:\n"
                               "    o = json.loads(line, strict=True)\n"
        + checks + "print(len(lines) - 1)\n";
    return {RunProgram("/usr/bin/python3", {"-c", script, lines}), RunProgram("/usr/bin/jq", {"-c", filter, lines})};
}

} // namespace tagskop::testing
