#pragma once

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace tagskop::testing {

// Saves the dump's JSON Lines out in dir and reads them with two strict
// parsers: python3's json, which must parse objects lines and pass checks
// (lines of Python, each indented by 4 spaces) on each object o, and jq,
// whose run with filter is returned. Both parsers are in the tests' set of
// packages (tools/deps.sh tests).
inline ProgramRun ParseStrictly(const TempDir& dir, const std::string& out, const std::string& checks,
                                const std::string& filter, std::size_t objects)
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
    const ProgramRun python = RunProgram("/usr/bin/python3", {"-c", script, lines});
    EXPECT_EQ(python.exitCode, 0) << python.err;
    EXPECT_EQ(python.out, std::to_string(objects) + "\n");
    const ProgramRun jq = RunProgram("/usr/bin/jq", {"-c", filter, lines});
    EXPECT_EQ(jq.exitCode, 0) << jq.err;
    return jq;
}

} // namespace tagskop::testing
