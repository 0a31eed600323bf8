#pragma once

#include "cli/dump_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace tagskop::testing {

// Everything that write gives a DumpOutput over a real descriptor, flushed.
template <typename Write> std::string CapturedOutput(Write&& write)
{
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    {
        DumpOutput out(::fileno(file));
        write(out);
        out.Flush();
        EXPECT_FALSE(out.Failed());
    }
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(::fileno(file), buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    std::fclose(file);
    return text;
}

} // namespace tagskop::testing
