#pragma once

#include "tests/support/run_program.h"

#include <string>
#include <vector>

// tagskop-dump as the tests run it, in the tests that CMake hands its path
// (TAGSKOP_DUMP).
namespace tagskop::testing {

// The C locale and UTC, where the tests' expected texts hold.
inline const std::vector<std::string> kDumpEnvironment{"LC_ALL=C", "TZ=UTC"};

inline ProgramRun RunDump(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = kDumpEnvironment)
{
    return RunProgram(TAGSKOP_DUMP, arguments, environment);
}

} // namespace tagskop::testing
