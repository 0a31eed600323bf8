#pragma once

#include "cli/file_view.h"

#include <string>
#include <vector>

namespace tagskop {

class DumpOutput;
class StructurePrinter;

// Writes the --map or --check view (settings.view) of the file at path, the
// index-th of the run, through printer, and a line "tagskop-dump: FILE: TEXT"
// on stderr when it was not read. good: the file was read and, for --check,
// has no error written.
FileResult WriteAuditView(const ViewSettings& settings, StructurePrinter& printer, const std::string& path, int index,
                          DumpOutput& out);

// --map --svg: one picture of every file's map, which needs them all; a line
// on stderr for each file that was not read. Returns whether every file was read.
bool DrawPicture(const std::vector<std::string>& files, DumpOutput& out);

} // namespace tagskop
