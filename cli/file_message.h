#pragma once

#include <string_view>

namespace tagskop {

class DumpOutput;

// The line "tagskop-dump: FILE: TEXT" on stderr, FILE escaped as in the
// output; what out holds of the file goes first, so that where both streams
// meet the line follows what the file produced.
void WriteFileMessage(DumpOutput& out, std::string_view path, std::string_view text);

} // namespace tagskop
