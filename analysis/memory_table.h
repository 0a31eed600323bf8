#pragma once

#include "analysis/analysis_table.h"

#include <array>
#include <string>
#include <vector>

namespace tagskop {

// An analysis table held in memory: the tests and the fuzzer.
// It starts like a fresh window: two empty rows and an empty status line.
class MemoryTable final : public AnalysisTable {
public:
    using Row = std::array<std::string, 3>;

    std::int32_t RowCount() const override;
    void SetRowCount(std::int32_t rows) override;
    void SetCell(int column, std::int32_t row, std::string_view text) override;
    void SetStatusLine(std::string_view text) override;

    const std::vector<Row>& Rows() const { return rows_; }
    const std::string& StatusLine() const { return statusLine_; }

private:
    std::vector<Row> rows_ = std::vector<Row>(2);
    std::string statusLine_;
    TableContract contract_;
};

} // namespace tagskop
