#pragma once

#include "cli/dump_format.h"

namespace tagskop {

// Tab-separated lines: with more than one file a heading "==> FILE <==" and
// a blank line between blocks; the five facts as label TAB value; one line
// per row, its cells joined by TAB; "Status" TAB the status line. Every text
// escaped by EscapeText, so that it stays on its line.
class TsvFormat final : public DumpFormat {
public:
    explicit TsvFormat(bool headed) : headed_(headed) {}

    void WriteStart(DumpOutput& out, std::string_view path, int index) const override;
    void WriteFacts(DumpOutput& out, const FileFacts& facts) const override;
    void WriteEnd(DumpOutput& out, std::string_view statusLine, const std::string* error) const override;
    const RowSyntax& Rows() const override;

private:
    bool headed_;
};

} // namespace tagskop
