// The analysis table behind the grid: row 0 as the header, one model change
// per change of the row count. What the table contract asks of it is tested
// with the other tables (table_contract_test).
#include "tests/window/window_test_support.h"
#include "window/analysis_table_model.h"
#include "window/model_table.h"

#include <QSignalSpy>
#include <QTest>

using tagskop::AnalysisTableModel;
using tagskop::ModelTable;

class ModelTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh table already holds the title row and one model row. Setting 345 table rows inserts
    // model rows 1 through 343 in one signal, leaving 344 model rows.
    void RaisingTheRowCountIsOneInsert()
    {
        AnalysisTableModel model;
        ModelTable table(model);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        table.SetRowCount(2 + 341 + 2);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.front().at(1).toInt(), 1);
        QCOMPARE(inserted.front().at(2).toInt(), 343);
        QCOMPARE(table.RowCount(), 345);
        QCOMPARE(model.rowCount(), 344);
    }

    void CuttingToTheTitleRowIsOneRemovalAndKeepsTheTitles()
    {
        AnalysisTableModel model;
        ModelTable table(model);
        table.SetRowCount(100);
        for (int column = 0; column < 3; ++column)
            table.SetCell(column, 0, std::array{"Sektion", "Feld", "Wert"}[column]);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // Cutting to the title row leaves zero model rows, removed in one signal, while the header
        // texts stay.
        table.SetRowCount(1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Sektion"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Wert"));
    }

    void RowZeroIsTheHeaderAndLaterRowsAreCells()
    {
        AnalysisTableModel model;
        ModelTable table(model);
        QSignalSpy headerChanged(&model, &QAbstractItemModel::headerDataChanged);
        QSignalSpy cellChanged(&model, &QAbstractItemModel::dataChanged);
        // SetCell takes the column first. Row 0 goes to the header, and table row 1 becomes model
        // row 0.
        table.SetCell(1, 0, "Feld");
        table.SetCell(2, 1, "Daten-Blöcke");
        QCOMPARE(headerChanged.count(), 1);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Feld"));
        QCOMPARE(cellChanged.count(), 1);
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Daten-Blöcke"));
        // Cells written by the table cannot be edited in the grid.
        QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
    }

    void RowsAddedAfterACutAreEmpty()
    {
        AnalysisTableModel model;
        ModelTable table(model);
        table.SetRowCount(3);
        // Table row 2 is model row 1, the row checked below after the cut and the regrowth.
        table.SetCell(0, 2, "old");
        table.SetCell(0, 0, "Sektion"); // the next walk
        table.SetRowCount(1);
        table.SetRowCount(3);
        QVERIFY(model.index(1, 0).data().toString().isEmpty());
    }

    void StatusLineArrivesAsText()
    {
        AnalysisTableModel model;
        ModelTable table(model);
        QSignalSpy status(&model, &AnalysisTableModel::StatusLineChanged);
        // SetStatusLine emits StatusLineChanged once, carrying the text as a QString.
        table.SetStatusLine("2 Directories (17 Daten-Blöcke)");
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.front().front().toString(), QStringLiteral("2 Directories (17 Daten-Blöcke)"));
    }
};

TAGSKOP_WINDOW_TEST_MAIN(ModelTest)
#include "model_test.moc"
