#pragma once

#include <cstdint>
#include <string_view>

namespace tagskop {

// The three-column analysis table and the status line below it, as the walk
// sees them: it sets the row count and writes cells, and never reads a cell.
// Texts are UTF-8.
class AnalysisTable {
public:
    virtual ~AnalysisTable() = default;

    virtual std::int32_t RowCount() const = 0;
    virtual void SetRowCount(std::int32_t rows) = 0;
    virtual void SetCell(int column, std::int32_t row, std::string_view text) = 0;
    virtual void SetStatusLine(std::string_view text) = 0;
};

} // namespace tagskop
