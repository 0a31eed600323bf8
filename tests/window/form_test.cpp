// The window as it starts, its menu, "Beenden", the labels and the grid, the
// tool tip of a cut cell, and what a screen reader names.
#include "tests/support/tiff_builder.h"
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <span>
#include <string>

using tagskop::TForm1;

namespace {

// The row of the grid whose field column holds text, or -1.
int RowOfField(const QAbstractItemModel& grid, const QString& text)
{
    for (int row = 0; row < grid.rowCount(); ++row)
        if (grid.index(row, 1).data().toString() == text)
            return row;
    return -1;
}

// The tool tip the grid shows when the mouse rests on a cell, empty for none.
QString ToolTipOver(tagskop::AnalysisGrid& grid, const QModelIndex& cell)
{
    // A tool tip hides itself a moment after it is told to.
    QToolTip::hideText();
    // Any tool tip still showing would be read below as the grid's answer, so it has to be gone
    // first. If it never hides, the returned text matches nothing a caller expects, and the
    // comparison fails with the reason in its message.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("a tool tip that did not hide");
    // The event carries the cell's centre both in viewport coordinates and in global coordinates,
    // as a resting mouse would. It is sent straight to the viewport, so the grid's own tool tip
    // handling decides whether a tip shows.
    const QPoint at = grid.visualRect(cell).center();
    QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid.viewport(), &help);
    // Sending the event is synchronous, so by this point the grid has either shown a tip or has
    // not.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The interface is dereferenced unchecked, so every widget passed here must have an accessible
// interface.
QString AccessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

} // namespace

// Each slot builds its own TForm1, so no state passes from one case to the next.
class FormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tagskop::KeepQtSettingsUnwritten(); }

    // Captions sit in the odd-numbered labels and values in the even ones. Label8, the flags
    // value, starts as eight dashes rather than empty.
    void StartsWithCaptionsAndEmptyFacts()
    {
        TForm1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Tagskop"));
        QCOMPARE(form.Label1->text(), QStringLiteral("Pfad"));
        QCOMPARE(form.Label3->text(), QStringLiteral("Datei"));
        QCOMPARE(form.Label5->text(), QStringLiteral("Größe"));
        QCOMPARE(form.Label7->text(), QStringLiteral("Flags"));
        QCOMPARE(form.Label9->text(), QStringLiteral("Datum"));
        QCOMPARE(form.Label11->text(), QStringLiteral("Analyse"));
        QCOMPARE(form.Label8->text(), QStringLiteral("--------"));
        for (const QLabel* empty : {form.Label2, form.Label4, form.Label6, form.Label10, form.Label12})
            QVERIFY2(empty->text().isEmpty(), qPrintable(empty->text()));
        QVERIFY(!form.windowIcon().isNull());
    }

    // Row 0 of the analysis table is the header, so the single model row is the one empty row. The
    // headers are empty but the horizontal header is still shown.
    void StartsWithAnEmptyTitleRowAndOneEmptyRow()
    {
        TForm1 form;
        const QAbstractItemModel* grid = form.StringGrid1->model();
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->rowCount(), 1);
        for (int column = 0; column < 3; ++column) {
            QVERIFY(grid->headerData(column, Qt::Horizontal).toString().isEmpty());
            QVERIFY(grid->index(0, column).data().toString().isEmpty());
        }
        QVERIFY(!form.StringGrid1->horizontalHeader()->isHidden());
        QVERIFY(form.StringGrid1->verticalHeader()->isHidden());
    }

    void MenuIsDateiWithOeffnenAndBeenden()
    {
        TForm1 form;
        const QList<QAction*> menus = form.MainMenu1->actions();
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.front()->text(), QStringLiteral("Datei"));
        QCOMPARE(menus.front()->menu(), form.Datei1);
        // The order matters: Öffnen comes first, then Beenden.
        QCOMPARE(form.Datei1->actions(), (QList<QAction*>{form.Open1, form.Close1}));
        QCOMPARE(form.Open1->text(), QStringLiteral("Öffnen"));
        QCOMPARE(form.Close1->text(), QStringLiteral("Beenden"));
        for (const QAction* item : {form.Open1, form.Close1})
            QVERIFY(item->shortcuts().isEmpty());
    }

    // Closing the window ends the program: it asks nothing and quits on close.
    void BeendenClosesTheWindow()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Close1->trigger();
        QVERIFY(!form.isVisible());
        // WA_QuitOnClose is what makes closing this window end the program, since there is no
        // other window; no modal widget means nothing was asked.
        QVERIFY(form.testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Raising the row count by a directory's rows is one insert.
    void EachDirectoryIsOneInsert()
    {
        // SmallTiff(3, 5) writes three directories. Each adds the second argument plus two rows,
        // so 1 + 3 * 7 = 22 rows in all. Each directory also adds exactly one rowsInserted.
        QTemporaryDir dir;
        TForm1 form;
        QSignalSpy inserts(form.StringGrid1->model(), &QAbstractItemModel::rowsInserted);
        form.AnalyseFile(
            tagskop::testing::WriteFile(dir.path(), QStringLiteral("three.tif"), tagskop::testing::SmallTiff(3, 5)));
        QCOMPARE(inserts.count(), 3);
        QCOMPARE(form.StringGrid1->model()->rowCount(), 1 + 3 * (5 + 2));
    }

    void OnlyTheGridTakesFocus()
    {
        TForm1 form;
        QList<QWidget*> focusable;
        // Only widgets in the form's own window, with some focus policy, that are visible within
        // the form count.
        for (QWidget* widget : form.findChildren<QWidget*>())
            if (widget->window() == &form && widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(&form))
                focusable.append(widget);
        QCOMPARE(focusable, QList<QWidget*>{form.StringGrid1});
    }

    void ControlsKeepTheirPlaceWhenResized()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QList<QWidget*> controls = {form.Label1, form.Label4, form.Label12, form.StringGrid1};
        QList<QRect> before;
        for (const QWidget* control : controls)
            before.append(control->geometry());
        form.resize(400, 300);
        // A resize may reach the window later, so the size is polled before the controls are
        // checked.
        QTRY_COMPARE(form.size(), QSize(400, 300));
        for (qsizetype i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), before[i]);
    }

    // A name that reads as markup and holds an accelerator mark shows as it is
    // (a file name holds no "/", so no closing tag).
    void LabelsShowFileNamesLiterally()
    {
        QTemporaryDir dir;
        // The name holds markup tags, an entity and "&", but no "/", which a file name cannot
        // hold.
        const QString name = QStringLiteral("<b>&amp;x<br>.tif");
        const QString path = tagskop::testing::WriteFile(dir.path(), name, tagskop::testing::SmallTiff());
        TForm1 form;
        form.AnalyseFile(path);
        QCOMPARE(form.Label4->text(), name);
        // With PlainText, the tags and "&amp;" show literally instead of being rendered.
        QCOMPARE(form.Label4->textFormat(), Qt::PlainText);
        // The path label ends with a slash after the directory.
        QCOMPARE(form.Label2->text(), dir.path() + u'/');
        // The label fits the whole literal text, markup and "&" included.
        QVERIFY(form.Label4->width() >= QFontMetrics(form.Label4->font()).horizontalAdvance(name));
    }

    // A long Software text is wider than the value column, "640" is not, and
    // neither is any field name; dragging the column wider makes the tool
    // tip go.
    void ACutCellShowsItsWholeTextAsToolTip()
    {
        const std::string software = "Tagskop Testlauf mit einem sehr langen Namen fuer die Software, "
                                     "die dieses Bild schrieb";
        tagskop::testing::TiffBuilder tiff;
        // kAscii is the TIFF type code for ASCII, used for the Software tag below.
        constexpr std::uint16_t kAscii = 2;
        // The count includes the terminating NUL, which c_str() supplies, so AppendBytes copies it
        // too.
        const auto count = static_cast<std::uint32_t>(software.size() + 1);
        // The ASCII tag points at 38. That is 8 header bytes, a 2-byte entry count, two 12-byte
        // entries and a 4-byte next-directory offset, so 8 + 2 + 24 + 4 = 38, where the appended
        // string lands.
        tiff.AppendDirectory({tiff.Short(256, 640), tiff.AtOffset(305, kAscii, count, 8 + 2 + 2 * 12 + 4)});
        tiff.AppendBytes(std::span(reinterpret_cast<const std::uint8_t*>(software.c_str()), count));
        QTemporaryDir dir;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.AnalyseFile(tagskop::testing::WriteFile(dir.path(), QStringLiteral("a.tif"), tiff.Bytes()));
        tagskop::AnalysisGrid& grid = *form.StringGrid1;
        const QAbstractItemModel& model = *grid.model();
        const int softwareRow = RowOfField(model, QStringLiteral("Software"));
        const int width = RowOfField(model, QStringLiteral("Imag. Width"));
        // RowOfField returns -1 for a missing field, which this check rejects.
        QVERIFY(softwareRow > 0 && width > 0);
        // The model keeps the whole text; only the grid's painting cuts it.
        QCOMPARE(model.index(softwareRow, 2).data().toString(), QString::fromStdString(software));
        QCOMPARE(ToolTipOver(grid, model.index(softwareRow, 2)), QString::fromStdString(software));
        // "640" fits the value column, so no tip shows.
        QCOMPARE(ToolTipOver(grid, model.index(width, 2)), QString());
        // No field name is cut, so the field column gives no tip either.
        QCOMPARE(ToolTipOver(grid, model.index(softwareRow, 1)), QString());
        // At 2000 pixels the Software text fits, so the grid has nothing left to reveal.
        grid.horizontalHeader()->resizeSection(2, 2000);
        QCOMPARE(grid.columnWidth(2), 2000);
        QCOMPARE(ToolTipOver(grid, model.index(softwareRow, 2)), QString());
    }

    void AScreenReaderNamesTheFactsTheGridAndTheStatusLine()
    {
        TForm1 form;
        QCOMPARE(AccessibleName(form.StringGrid1), QStringLiteral("Analyse"));
        QCOMPARE(AccessibleName(form.Label2), QStringLiteral("Pfad"));
        QCOMPARE(AccessibleName(form.Label4), QStringLiteral("Datei"));
        QCOMPARE(AccessibleName(form.Label6), QStringLiteral("Größe"));
        QCOMPARE(AccessibleName(form.Label8), QStringLiteral("Flags"));
        QCOMPARE(AccessibleName(form.Label10), QStringLiteral("Datum"));
        QCOMPARE(AccessibleName(form.Label12), QStringLiteral("Statuszeile"));
        // The caption label and its value label share the name "Pfad".
        QCOMPARE(AccessibleName(form.Label1), QStringLiteral("Pfad"));
    }
};

TAGSKOP_WINDOW_TEST_MAIN(FormTest)
#include "form_test.moc"
