#include "analysis/memory_table.h"

namespace tagskop {

std::int32_t MemoryTable::RowCount() const
{
    return static_cast<std::int32_t>(rows_.size());
}

void MemoryTable::SetRowCount(std::int32_t rows)
{
    contract_.CheckRowCount(rows);
    rows_.resize(static_cast<std::size_t>(rows));
}

void MemoryTable::SetCell(int column, std::int32_t row, std::string_view text)
{
    contract_.WriteCell(column, row, RowCount());
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
}

void MemoryTable::SetStatusLine(std::string_view text)
{
    statusLine_ = text;
}

} // namespace tagskop
