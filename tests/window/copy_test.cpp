// Ctrl+C in the grid: the selected cells as tab-separated lines, rows and
// columns in the table's order, and nothing left selected from an earlier
// file's table.
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/analysis_table_model.h"
#include "window/model_table.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <array>

using namespace tagskop;
using namespace tagskop::testing;

namespace {

// Set where the display offers no clipboard (a headless compositor).
#define SKIP_WITHOUT_CLIPBOARD()                                                                                       \
    do {                                                                                                               \
        if (qEnvironmentVariableIsSet("TAGSKOP_NO_CLIPBOARD"))                                                         \
            QSKIP("this display offers no clipboard");                                                                 \
    } while (false)

// Selects the grid's cells from one corner to the other, as a drag would.
void SelectCells(TForm1& form, int fromRow, int fromColumn, int toRow, int toColumn)
{
    const QAbstractItemModel& grid = *form.StringGrid1->model();
    form.StringGrid1->selectionModel()->select(
        QItemSelection(grid.index(fromRow, fromColumn), grid.index(toRow, toColumn)),
        QItemSelectionModel::ClearAndSelect);
}

// What Ctrl+C in the grid leaves on the clipboard.
QString CopiedText(TForm1& form)
{
    QTest::keySequence(form.StringGrid1, QKeySequence::Copy);
    return QGuiApplication::clipboard()->text();
}

} // namespace

class CopyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KeepQtSettingsUnwritten(); }

    void SelectedCellsTextOrdersRowsAndColumns()
    {
        AnalysisTableModel model;
        ModelTable table(model);
        table.SetRowCount(3);
        const std::array<std::array<const char*, 3>, 2> cells = {{{"a", "b", "c"}, {"d", "e", ""}}};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                table.SetCell(column, row + 1, cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
        const QModelIndexList selected = {model.index(1, 2), model.index(0, 1), model.index(1, 1), model.index(0, 2)};
        QCOMPARE(SelectedCellsText(selected), QStringLiteral("b\tc\ne\t"));
    }

    void CopiesTheSelectedCellsAsTabSeparatedLines()
    {
        SKIP_WITHOUT_CLIPBOARD();
        QTemporaryDir dir;
        TForm1 form;
        form.AnalyseFile(WriteFile(dir.path(), QStringLiteral("a.tif"), SmallTiff()));
        // Table rows 1 and 2 (the header and the directory row), columns 1 and 2.
        SelectCells(form, 0, 1, 1, 2);
        QCOMPARE(CopiedText(form), QStringLiteral("Adr IFD1\t00000008\nAnz.Tags\t3"));
    }

    // A selection made in one file's table does not carry over to the next
    // file's: Ctrl+C then copies nothing the user has not selected.
    void ANewAnalysisClearsTheSelection()
    {
        SKIP_WITHOUT_CLIPBOARD();
        QTemporaryDir dir;
        TForm1 form;
        form.AnalyseFile(WriteFile(dir.path(), QStringLiteral("a.tif"), SmallTiff()));
        SelectCells(form, 0, 0, 2, 2);
        form.StringGrid1->selectionModel()->setCurrentIndex(form.StringGrid1->model()->index(2, 2),
                                                            QItemSelectionModel::NoUpdate);
        form.AnalyseFile(WriteFile(dir.path(), QStringLiteral("b.tif"), SmallTiff(2, 5)));
        QVERIFY(form.StringGrid1->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(!form.StringGrid1->selectionModel()->currentIndex().isValid());
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        QCOMPARE(CopiedText(form), QStringLiteral("vorher"));
    }
};

TAGSKOP_WINDOW_TEST_MAIN(CopyTest)
#include "copy_test.moc"
