#pragma once

#include "cli/dump_output.h"
#include "tests/support/descriptor_contents.h"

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
    std::string text = DescriptorContents(::fileno(file));
    std::fclose(file);
    return text;
}

} // namespace tagskop::testing
