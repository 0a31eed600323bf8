/*
 * Adapts the table contract to the Qt model: contract row 0 is the model's header titles and
 * contract row n is model row n - 1, with the contract's checks run before each write.
 */
#include "window/model_table.h"

#include "window/analysis_table_model.h"
#include "window/qt_text.h"

namespace tagskop {

static_assert(AnalysisTableModel::kColumns == TableContract::kColumns);

ModelTable::ModelTable(AnalysisTableModel& model) : model_(model) {}

std::int32_t ModelTable::RowCount() const
{
    // One more than the model's rows for the title row: a fresh model of one row gives 2.
    return model_.rowCount() + 1;
}

void ModelTable::SetRowCount(std::int32_t rows)
{
    contract_.CheckRowCount(rows);
    model_.ResizeRows(rows - 1);
}

void ModelTable::SetCell(int column, std::int32_t row, std::string_view text)
{
    contract_.WriteCell(column, row, RowCount());
    // Writing the top-left title marks the start of a walk, so the grid goes back to its top left.
    if (row == 0 && column == 0)
        model_.BeginWalk();
    if (row == 0)
        model_.SetTitle(column, Utf8Text(text));
    else
        model_.SetText(row - 1, column, Utf8Text(text));
}

void ModelTable::SetStatusLine(std::string_view text)
{
    model_.ShowStatusLine(Utf8Text(text));
}

} // namespace tagskop
