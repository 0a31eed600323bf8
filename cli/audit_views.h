#pragma once

#include <string>
#include <vector>

namespace tagskop::audit {
struct ProfileChoice;
} // namespace tagskop::audit

namespace tagskop {

class DumpOutput;

// The views of the dump that audit a file's structure.
enum class AuditView {
    Map,   // --map: every region of the file, in file order
    Check, // --check: every finding
    Svg,   // --map --svg: one picture of every file's map
};

// Writes the view of files to out, TSV or JSON Lines (not for Svg), and a
// line "tagskop-dump: FILE: TEXT" on stderr for each file that was not read.
// Returns whether every file was read and, for Check, none has an error.
// profiles: what Check runs beside the structure's checks; decode: with
// Check, every block of every image is decoded too.
bool RunAuditView(AuditView view, bool json, const std::vector<std::string>& files, DumpOutput& out,
                  const audit::ProfileChoice& profiles, bool decode = false);

} // namespace tagskop
