#pragma once

#include "analysis/analysis_table.h"

namespace tagskop {

class AnalysisTableModel;

// The analysis table of the walk, written into the grid's model: table row 0
// is the model's header, table row n its row n - 1.
class ModelTable final : public AnalysisTable {
public:
    explicit ModelTable(AnalysisTableModel& model);

    std::int32_t RowCount() const override;
    void SetRowCount(std::int32_t rows) override;
    void SetCell(int column, std::int32_t row, std::string_view text) override;
    void SetStatusLine(std::string_view text) override;

private:
    AnalysisTableModel& model_;
    TableContract contract_;
};

} // namespace tagskop
