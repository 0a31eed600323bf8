#pragma once

#include "cli/dump_format.h"

namespace tagskop {

// JSON Lines, one object per file on one line:
//   {"name": the path as given, "name_bytes": the path's bytes in lower-case
//    hexadecimal (only when the path is not UTF-8), "facts": {"Pfad", "Datei",
//    "Größe", "Flags", "Datum"}, "rows": [[three strings], ...] from the
//    title row on, "status": the status line, "error": the text of the
//    file's message, or null when the file was walked to its status line}.
// Strings are escaped by JsonEscapeInto: a byte that is not UTF-8 becomes
// U+FFFD, which name_bytes undoes for the path.
class JsonFormat final : public DumpFormat {
public:
    void WriteStart(DumpOutput& out, std::string_view path, int index) const override;
    void WriteFacts(DumpOutput& out, const FileFacts& facts) const override;
    void WriteEnd(DumpOutput& out, std::string_view statusLine, const std::string* error) const override;
    const RowSyntax& Rows() const override;
};

} // namespace tagskop
