#pragma once

#include "analysis/analysis_table.h"

#include <cstdint>
#include <string>

namespace tagskop {

class DumpFormat;
class DumpOutput;
struct FileFacts;
struct RowSyntax;

// The analysis table as the dump prints it, streamed: the rows before the
// last cell written are final (the table's contract), so each cell goes to
// the output as it is written, escaped in place, and no row is kept. The
// file's facts go out before its first row. Rows never written print as
// empty cells, like the rows of a fresh window. One walk per file.
class DumpTable final : public AnalysisTable {
public:
    DumpTable(DumpOutput& out, const DumpFormat& format);

    std::int32_t RowCount() const override { return rowCount_; }
    void SetRowCount(std::int32_t rows) override;
    void SetCell(int column, std::int32_t row, std::string_view text) override;
    void SetStatusLine(std::string_view text) override;

    // Begins the table of a file as a fresh window's: two empty rows and no
    // status line. facts go out before the first row, as they stand then.
    void Begin(const FileFacts& facts);
    // Writes what is not out yet: the facts when no row went out, the row
    // begun and the rows never written.
    void Finish();
    const std::string& StatusLine() const { return statusLine_; }

private:
    void WriteFacts();
    // Writes what comes before cell (column, row) when it is not the next of
    // the open row, and returns room of the given size for the cell.
    char* Reach(int column, std::int32_t row, std::size_t room);
    // Write at, into room that the output gave, and return the end.
    char* OpenRow(char* at);
    char* CloseRow(char* at);
    void CloseRow();
    void WriteEmptyRow();

    DumpOutput& out_;
    const DumpFormat& format_;
    const RowSyntax& syntax_;
    const FileFacts* facts_ = nullptr;
    bool factsOut_ = false;

    std::int32_t rowCount_ = 2;
    std::string statusLine_;
    TableContract contract_{TableContract::Walks::One};

    // Rows wholly written out; when rowOpen_, row rowsOut_ is out up to
    // before column nextColumn_.
    std::int32_t rowsOut_ = 0;
    bool rowOpen_ = false;
    int nextColumn_ = 0;
};

} // namespace tagskop
