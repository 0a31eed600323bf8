#include "cli/dump_table.h"

#include "cli/dump_output.h"
#include "cli/escape_text.h"

#include <algorithm>
#include <stdexcept>

namespace tagskop {
namespace {

constexpr std::string_view kEmptyRow = "\t\t\n";

} // namespace

DumpTable::DumpTable()
{
    Reset();
}

void DumpTable::Reset()
{
    rowCount_ = 2;
    statusLine_.clear();
    inOrder_ = true;
    used_ = 0;
    nextRow_ = 0;
    nextColumn_ = 0;
    rowStart_ = 0;
    cells_.clear();
}

void DumpTable::SetRowCount(std::int32_t rows)
{
    if (rows < 1)
        throw std::logic_error("analysis table needs at least its title row");
    rowCount_ = rows;
    if (!inOrder_) {
        cells_.resize(static_cast<std::size_t>(rows));
        return;
    }
    if (rows > nextRow_)
        return;
    // Cut back to the end of the last row kept.
    std::size_t end = 0;
    for (std::int32_t kept = 0; kept < rows; ++kept)
        end = Lines().find('\n', end) + 1;
    used_ = end;
    nextRow_ = rows;
    nextColumn_ = 0;
    rowStart_ = end;
}

void DumpTable::SetCell(int column, std::int32_t row, std::string_view text)
{
    if (column < 0 || column > 2 || row < 0 || row >= rowCount_)
        throw std::logic_error("cell outside the analysis table");
    if (inOrder_ && row == nextRow_ && column == nextColumn_) {
        // Room for the TAB before, the escaped cell and the LF after.
        const std::size_t room = used_ + 2 + kMaxEscapedPerByte * text.size();
        if (room > lines_.size())
            lines_.resize(std::max(room, 2 * lines_.size()));
        char* end = lines_.data() + used_;
        if (column > 0)
            *end++ = '\t';
        end = EscapeInto(end, text);
        if (column == 2)
            *end++ = '\n';
        used_ = static_cast<std::size_t>(end - lines_.data());
        if (column < 2) {
            ++nextColumn_;
            return;
        }
        ++nextRow_;
        nextColumn_ = 0;
        rowStart_ = used_;
        return;
    }
    TurnIntoCells();
    std::string& cell = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    cell.clear();
    AppendEscaped(cell, text);
}

void DumpTable::SetStatusLine(std::string_view text)
{
    statusLine_ = text;
}

// An escaped cell holds no TAB and no LF, so the lines split back into their
// cells exactly.
void DumpTable::TurnIntoCells()
{
    if (!inOrder_)
        return;
    inOrder_ = false;
    cells_.assign(static_cast<std::size_t>(rowCount_), Cells{});
    const std::string_view lines = Lines();
    std::size_t at = 0;
    std::size_t row = 0, column = 0;
    while (at < lines.size()) {
        const std::size_t stop = std::min(lines.find_first_of("\t\n", at), lines.size());
        cells_[row][column].assign(lines.substr(at, stop - at));
        if (stop == lines.size())
            break;
        if (lines[stop] == '\t') {
            ++column;
        } else {
            ++row;
            column = 0;
        }
        at = stop + 1;
    }
    used_ = 0;
}

void DumpTable::WriteRows(DumpOutput& out) const
{
    if (!inOrder_) {
        for (const Cells& row : cells_) {
            out.Write(row[0]);
            out.Write("\t");
            out.Write(row[1]);
            out.Write("\t");
            out.Write(row[2]);
            out.Write("\n");
        }
        return;
    }
    out.Write(Lines());
    std::int32_t row = nextRow_;
    if (row < rowCount_ && nextColumn_ > 0) {
        out.Write(kEmptyRow.substr(nextColumn_ - 1));
        ++row;
    }
    for (; row < rowCount_; ++row)
        out.Write(kEmptyRow);
}

} // namespace tagskop
