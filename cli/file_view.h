#pragma once

#include "cli/file_record.h"
#include "cli/view_settings.h"

#include <memory>
#include <string>

namespace tagskop {

class DumpOutput;

// What a view made of one file.
struct FileResult {
    bool good = true; // read to its end and, for --check, no error written
    FileRecord record;
};

// One view of one file after another, each written to the output it was made
// with; a batch's workers have one each.
class FileView {
public:
    virtual ~FileView() = default;
    // Writes the view of the file at path, the index-th of the run (from 0).
    virtual FileResult Run(const std::string& path, int index) = 0;
};

// The view of settings (not Svg), writing to out; headed: the run has more
// than one file, which the TSV heads with its name.
std::unique_ptr<FileView> MakeFileView(const ViewSettings& settings, DumpOutput& out, bool headed);

} // namespace tagskop
