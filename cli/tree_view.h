#pragma once

#include <optional>
#include <string>

namespace tagskop {

class DumpOutput;
class TreeWriter;

// Reads the whole structure of the file at path, the index-th FILE of the
// run (from 0), into writer. A file that cannot be opened or has no TIFF or
// BigTIFF header is written as far as known, and "tagskop-dump: FILE: TEXT"
// goes to stderr, and is returned; none when the file was read: a loop, a
// cut IFD or an offset past the end are what the view shows, not failures;
// an IFD that the writer's settings ask for and the file has not is one.
std::optional<std::string> DumpTree(const std::string& path, int index, TreeWriter& writer, DumpOutput& out);

} // namespace tagskop
