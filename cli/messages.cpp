#include "cli/messages.h"

#include "platform/write_all.h"

#include <string>
#include <unistd.h>

namespace tagskop {

void WriteMessage(std::string_view text)
{
    std::string line = "tagskop-dump: ";
    line.append(text);
    line += '\n';
    WriteAll(STDERR_FILENO, line);
}

} // namespace tagskop
