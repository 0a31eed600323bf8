#pragma once

#include <string>
#include <vector>

namespace tagskop::testing {

struct ProgramRun {
    int exitCode = -1; // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs program with arguments and environment entries ("NAME=value") that
// replace or add to this process's own,
// no standard input, and collects what it prints. A program still running
// after timeoutSeconds is killed (exit code -1).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {}, unsigned timeoutSeconds = 60);

} // namespace tagskop::testing
