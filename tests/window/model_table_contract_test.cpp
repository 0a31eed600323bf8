// The analysis table's one contract, held by the window's model table.
#include "tests/support/table_contract.h"
#include "window/analysis_table_model.h"
#include "window/model_table.h"

namespace tagskop::testing {
namespace {

// Adapts a model and the ModelTable writing into it to the shared contract suite. Table() is
// written through, and Written() reads back what arrived.
struct ModelSubject {
    static constexpr bool kServesOneWalk = false;
    AnalysisTableModel model;
    // Declared after model, so the model exists before the table that refers to it is built.
    ModelTable table{model};

    AnalysisTable& Table() { return table; }
    Rows Written()
    {
        // Row 0 is rebuilt from the horizontal header, because table row 0 is written there. Each
        // model row then follows, giving rowCount() + 1 rows.
        Rows rows(1);
        for (int column = 0; column < 3; ++column)
            rows[0][column] = model.headerData(column, Qt::Horizontal).toString().toStdString();
        for (int row = 0; row < model.rowCount(); ++row) {
            Row& cells = rows.emplace_back();
            for (int column = 0; column < 3; ++column)
                cells[column] = model.index(row, column).data().toString().toStdString();
        }
        return rows;
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Model, TableContractTest, ModelSubject);

} // namespace
} // namespace tagskop::testing
