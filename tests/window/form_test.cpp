// The window as it starts, its menu, "Beenden", the labels and the grid.
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using tagskop::TForm1;

class FormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tagskop::KeepQtSettingsUnwritten(); }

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
        QVERIFY(form.testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void OuterSizeIsTheDesignedOne()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.frameGeometry().size(), QSize(874, 641));
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(133, 80));
    }

    // Raising the row count by a directory's rows is one insert.
    void EachDirectoryIsOneInsert()
    {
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
        QTRY_COMPARE(form.size(), QSize(400, 300));
        for (qsizetype i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), before[i]);
    }

    // A name that reads as markup and holds an accelerator mark shows as it is
    // (a file name holds no "/", so no closing tag).
    void LabelsShowFileNamesLiterally()
    {
        QTemporaryDir dir;
        const QString name = QStringLiteral("<b>&amp;x<br>.tif");
        const QString path = tagskop::testing::WriteFile(dir.path(), name, tagskop::testing::SmallTiff());
        TForm1 form;
        form.AnalyseFile(path);
        QCOMPARE(form.Label4->text(), name);
        QCOMPARE(form.Label4->textFormat(), Qt::PlainText);
        QCOMPARE(form.Label2->text(), dir.path() + u'/');
        // The label fits the whole literal text, markup and "&" included.
        QVERIFY(form.Label4->width() >= QFontMetrics(form.Label4->font()).horizontalAdvance(name));
    }

    void CopiesTheSelectedCellsAsTabSeparatedLines()
    {
        QTemporaryDir dir;
        TForm1 form;
        form.AnalyseFile(
            tagskop::testing::WriteFile(dir.path(), QStringLiteral("a.tif"), tagskop::testing::SmallTiff()));
        const QAbstractItemModel* grid = form.StringGrid1->model();
        // Table rows 1 and 2 (the header and the directory row), columns 1 and 2.
        form.StringGrid1->selectionModel()->select(QItemSelection(grid->index(0, 1), grid->index(1, 2)),
                                                   QItemSelectionModel::ClearAndSelect);
        QTest::keySequence(form.StringGrid1, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Adr IFD1\t00000008\nAnz.Tags\t3"));
    }

    // A selection made in one file's table does not carry over to the next
    // file's: Ctrl+C then copies nothing the user has not selected.
    void ANewAnalysisClearsTheSelection()
    {
        QTemporaryDir dir;
        TForm1 form;
        form.AnalyseFile(
            tagskop::testing::WriteFile(dir.path(), QStringLiteral("a.tif"), tagskop::testing::SmallTiff()));
        const QAbstractItemModel* grid = form.StringGrid1->model();
        form.StringGrid1->selectionModel()->select(QItemSelection(grid->index(0, 0), grid->index(2, 2)),
                                                   QItemSelectionModel::ClearAndSelect);
        form.StringGrid1->selectionModel()->setCurrentIndex(grid->index(2, 2), QItemSelectionModel::NoUpdate);
        form.AnalyseFile(
            tagskop::testing::WriteFile(dir.path(), QStringLiteral("b.tif"), tagskop::testing::SmallTiff(2, 5)));
        QVERIFY(form.StringGrid1->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(!form.StringGrid1->selectionModel()->currentIndex().isValid());
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        QTest::keySequence(form.StringGrid1, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    }
};

TAGSKOP_WINDOW_TEST_MAIN(FormTest)
#include "form_test.moc"
