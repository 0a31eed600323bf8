#include "cli/file_message.h"

#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/program_name.h"
#include "platform/program_messages.h"

#include <string>

namespace tagskop {

void WriteFileMessage(DumpOutput& out, std::string_view path, std::string_view text)
{
    out.Flush();
    std::string line = EscapeText(path);
    line.append(": ");
    line.append(text);
    WriteMessage(kDumpProgram, line);
}

} // namespace tagskop
