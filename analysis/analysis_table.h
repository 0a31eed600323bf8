#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace tagskop {

// The three-column analysis table and the status line below it, as the walk
// sees them: it sets the row count and writes cells, and never reads a cell.
// Texts are UTF-8.
//
// Every implementation keeps one contract, and the walk writes by it:
// - Cell (0, 0) begins a walk (a table that serves one walk only, as the
//   dump's does per file, takes it only first). After it, every cell lies in
//   a later row than the cell written before it, or in the same row and a
//   later column. A cell may be left unwritten; a row added by raising the
//   row count is empty. So once a cell of row r is written, the rows before
//   r are final: the walk writes its rows one after another and never goes
//   back.
// - The row count is at least 1 and never drops below the row of the last
//   cell written + 1 (the header test cuts the table to its title row, the
//   one row written).
// - A cell outside the columns 0 to 2 or the rows, a cell out of that order,
//   or a row count below those bounds is the caller's error: std::logic_error,
//   and the table stays as it was.
class AnalysisTable {
public:
    virtual ~AnalysisTable() = default;

    virtual std::int32_t RowCount() const = 0;
    virtual void SetRowCount(std::int32_t rows) = 0;
    virtual void SetCell(int column, std::int32_t row, std::string_view text) = 0;
    virtual void SetStatusLine(std::string_view text) = 0;
};

// The contract's checks, kept by each implementation beside its cells.
class TableContract {
public:
    static constexpr int kColumns = 3;

    // A table that serves one walk only takes cell (0, 0) only first.
    enum class Walks { Many, One };
    explicit TableContract(Walks walks = Walks::Many) : oneWalk_(walks == Walks::One) {}

    // Throws unless the table may now have rows rows.
    void CheckRowCount(std::int32_t rows) const
    {
        if (rows < 1)
            throw std::logic_error("analysis table needs at least its title row");
        if (rows <= LastRow())
            throw std::logic_error("analysis table cut above a row already written");
    }

    // Throws unless cell (column, row) may be written now in a table of
    // rowCount rows; then takes it as the last cell written.
    void WriteCell(int column, std::int32_t row, std::int32_t rowCount)
    {
        if (column < 0 || column >= kColumns || row < 0 || row >= rowCount)
            throw std::logic_error("cell outside the analysis table");
        // Cells in order are cells of rising index; index 0 begins a walk.
        const std::int64_t index = std::int64_t{row} * kColumns + column;
        if (index <= lastIndex_ && (index != 0 || oneWalk_))
            throw std::logic_error("analysis table cell written out of order");
        lastIndex_ = index;
    }

    // The row of the last cell written, -1 before the first.
    std::int32_t LastRow() const { return lastIndex_ < 0 ? -1 : static_cast<std::int32_t>(lastIndex_ / kColumns); }

private:
    bool oneWalk_;
    std::int64_t lastIndex_ = -1;
};

} // namespace tagskop
