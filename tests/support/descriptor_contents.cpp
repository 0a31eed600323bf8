#include "tests/support/descriptor_contents.h"

#include <sys/types.h>
#include <unistd.h>

namespace tagskop::testing {

std::string DescriptorContents(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(descriptor, buffer, sizeof buffer, at);
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

} // namespace tagskop::testing
