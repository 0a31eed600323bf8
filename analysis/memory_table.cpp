#include "analysis/memory_table.h"

#include <stdexcept>

namespace tagskop {

std::int32_t MemoryTable::RowCount() const
{
    return static_cast<std::int32_t>(rows_.size());
}

void MemoryTable::SetRowCount(std::int32_t rows)
{
    if (rows < 1)
        throw std::logic_error("analysis table needs at least its title row");
    rows_.resize(static_cast<std::size_t>(rows));
}

void MemoryTable::SetCell(int column, std::int32_t row, std::string_view text)
{
    if (column < 0 || column > 2 || row < 0 || row >= RowCount())
        throw std::logic_error("cell outside the analysis table");
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
}

void MemoryTable::SetStatusLine(std::string_view text)
{
    statusLine_ = text;
}

} // namespace tagskop
