#include "cli/file_message.h"

#include "cli/dump_output.h"
#include "cli/escape_text.h"

#include <string>

namespace tagskop {

void WriteFileMessage(DumpOutput& out, std::string_view path, std::string_view text)
{
    std::string line = EscapeText(path);
    line.append(": ");
    line.append(text);
    out.Message(line);
}

} // namespace tagskop
