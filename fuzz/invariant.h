#pragma once

#include <cstdio>
#include <cstdlib>

namespace tagskop::fuzzing {

// Ends the run as a finding: an invariant that must hold for any input broke.
[[noreturn]] inline void Broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void Check(bool holds, const char* what)
{
    if (!holds)
        Broken(what);
}

} // namespace tagskop::fuzzing
