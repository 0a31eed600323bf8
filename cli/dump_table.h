#pragma once

#include "analysis/analysis_table.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace tagskop {

class DumpOutput;

// The analysis table as the dump prints it. While the walk writes the cells
// in order, row after row, each row is kept as its escaped output line; the
// first cell written anywhere else turns the table into cells (held escaped)
// for the rest of the file. Rows never written print as empty cells, like
// the rows of a fresh window.
class DumpTable final : public AnalysisTable {
public:
    DumpTable();

    std::int32_t RowCount() const override { return rowCount_; }
    void SetRowCount(std::int32_t rows) override;
    void SetCell(int column, std::int32_t row, std::string_view text) override;
    void SetStatusLine(std::string_view text) override;

    // Back to a fresh window's table, two empty rows and no status line,
    // keeping the memory for the next file.
    void Reset();

    // One line per row, the cells joined by TAB.
    void WriteRows(DumpOutput& out) const;
    const std::string& StatusLine() const { return statusLine_; }

private:
    using Cells = std::array<std::string, 3>;

    void TurnIntoCells();
    std::string_view Lines() const { return {lines_.data(), used_}; }

    std::int32_t rowCount_ = 2;
    std::string statusLine_;

    // While in order: the lines of the rows before nextRow_, then the first
    // nextColumn_ cells of nextRow_, which begins at rowStart_; the first
    // used_ bytes of lines_, whose size is room to write into. Later rows
    // are empty.
    bool inOrder_ = true;
    std::string lines_;
    std::size_t used_ = 0;
    std::int32_t nextRow_ = 0;
    int nextColumn_ = 0;
    std::size_t rowStart_ = 0;

    std::vector<Cells> cells_;
};

} // namespace tagskop
