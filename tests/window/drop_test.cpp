// Dropping files onto the window: the extension test, the drop's order, the
// error that ends a drop, and drops taken only as copies.
#include "tests/support/tiff_builder.h"
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/analysis_table_model.h"
#include "window/t_form1.h"
#include "window/tiff_extension.h"
#include "window/unwritten_settings.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using tagskop::AnalysisTableModel;
using tagskop::TForm1;
using tagskop::testing::SmallTiff;
using tagskop::testing::TableOf;
using tagskop::testing::Texts;
using tagskop::testing::WriteFile;

namespace {

struct DropOutcome {
    bool accepted;
    Qt::DropAction action;
};

// Drops urls onto the middle of the form and lets the window handle what the
// drop left to do.
DropOutcome Drop(TForm1& form, const QList<QUrl>& urls, Qt::DropActions offered = Qt::CopyAction,
                 Qt::DropAction proposed = Qt::CopyAction)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint middle(form.width() / 2, form.height() / 2);
    QDragEnterEvent enter(middle, offered, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposed);
    QCoreApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(middle), offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(proposed);
    QCoreApplication::sendEvent(&form, &drop);
    QCoreApplication::processEvents();
    return {drop.isAccepted(), drop.dropAction()};
}

QUrl Local(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace

class DropTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tagskop::KeepQtSettingsUnwritten(); }

    void ExtensionTest_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("passes");
        QTest::newRow("mixed case") << "/bilder/scan.Tif" << true;
        QTest::newRow("upper case, four letters") << "/bilder/SCAN.TIFF" << true;
        QTest::newRow("lower case") << "/bilder/scan.tiff" << true;
        QTest::newRow("only an extension") << "/bilder/.tif" << true;
        QTest::newRow("no folder") << "scan.tif" << true;
        QTest::newRow("a later extension") << "/bilder/scan.tif.bak" << false;
        QTest::newRow("short extension") << "/bilder/scan.tf" << false;
        QTest::newRow("no extension") << "/bilder/scan" << false;
        QTest::newRow("dot only in the folder") << "/bilder/x.tif/scan" << false;
        QTest::newRow("ends in a slash") << "/bilder/x.tif/" << false;
        QTest::newRow("trailing blank") << "/bilder/scan.tif " << false;
    }

    void ExtensionTest()
    {
        QFETCH(QString, path);
        QFETCH(bool, passes);
        QCOMPARE(tagskop::PassesExtensionTest(path), passes);
    }

    // a.tif and then c.TIFF are analysed, the others passed over; the window
    // ends up showing c.TIFF.
    void AnalysesPassingFilesInTheDropsOrder()
    {
        QTemporaryDir dir;
        const QString a = WriteFile(dir.path(), QStringLiteral("a.tif"), SmallTiff(2, 1));
        const QString b = WriteFile(dir.path(), QStringLiteral("b.txt"), SmallTiff(3, 1));
        const QString c = WriteFile(dir.path(), QStringLiteral("c.TIFF"), SmallTiff(1, 4));
        TForm1 form;
        QSignalSpy status(&TableOf(form), &AnalysisTableModel::StatusLineChanged);
        const QUrl remote(QStringLiteral("https://example.org/remote.tif"));
        Drop(form, {Local(a), remote, Local(b), Local(c)});
        QCOMPARE(Texts(status),
                 (QStringList{QStringLiteral("2 Directories (0 Daten-Blöcke)"),
                              QStringLiteral("1 Directories (0 Daten-Blöcke)")}));
        QCOMPARE(form.Label4->text(), QStringLiteral("c.TIFF"));
        QCOMPARE(form.Label6->text(), QStringLiteral("%1 Bytes").arg(QFileInfo(c).size()));
        QCOMPARE(form.StringGrid1->model()->rowCount(), 1 + 1 + 4 + 1);
    }

    void AFolderNamedLikeATiffEndsTheDropWithTheDateError()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("x.tif")));
        const QString later = WriteFile(dir.path(), QStringLiteral("later.tif"), SmallTiff());
        TForm1 form;
        QSignalSpy status(&TableOf(form), &AnalysisTableModel::StatusLineChanged);
        QString shown;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        tagskop::testing::WhenModalShows([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            QVERIFY(box);
            shown = box->text();
            caption = box->windowTitle();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        Drop(form, {Local(dir.filePath(QStringLiteral("x.tif"))), Local(later)});
        QTRY_COMPARE(shown, QStringLiteral("Ungültiges Argument zum Codieren des Datums."));
        QCOMPARE(caption, QStringLiteral("Tagskop"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The folder's facts stay; the file after it was not analysed.
        QCOMPARE(form.Label4->text(), QStringLiteral("x.tif"));
        QCOMPARE(status.count(), 0);
    }

    // A RATIONAL with a zero denominator ends the walk and the drop: the rows
    // written so far stay, the status line keeps its text.
    void AnErrorInTheWalkEndsTheDrop()
    {
        tagskop::testing::TiffBuilder tiff;
        tiff.AppendDirectory({tiff.Short(0x1000, 1), tiff.AtOffset(0x011A, 5, 1, 38)});
        tiff.Append32(5);
        tiff.Append32(0);
        QTemporaryDir dir;
        const QString zero = WriteFile(dir.path(), QStringLiteral("zero.tif"), tiff.Bytes());
        const QString later = WriteFile(dir.path(), QStringLiteral("later.tif"), SmallTiff());
        TForm1 form;
        QSignalSpy status(&TableOf(form), &AnalysisTableModel::StatusLineChanged);
        QString shown;
        tagskop::testing::WhenModalShows([&](QWidget& modal) {
            shown = qobject_cast<QMessageBox*>(&modal)->text();
            qobject_cast<QMessageBox*>(&modal)->button(QMessageBox::Ok)->click();
        });
        Drop(form, {Local(zero), Local(later)});
        QTRY_COMPARE(shown, QStringLiteral("Gleitkommadivision durch Null."));
        QCOMPARE(form.Label4->text(), QStringLiteral("zero.tif"));
        QCOMPARE(status.count(), 0);
        const QAbstractItemModel& grid = *form.StringGrid1->model();
        QCOMPARE(grid.index(4, 0).data().toString(), QStringLiteral("011A"));
        QCOMPARE(grid.index(4, 1).data().toString(), QStringLiteral("XResolution"));
    }

    // A name that is not UTF-8 still names its file.
    void ANameInAnotherEncodingIsAnalysed()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.path())
            + "/gr\xF6\xDF"
              "e.tif";
        const std::vector<std::uint8_t> bytes = SmallTiff();
        {
            FILE* out = std::fopen(path.constData(), "wb");
            QVERIFY(out);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        TForm1 form;
        QSignalSpy status(&TableOf(form), &AnalysisTableModel::StatusLineChanged);
        Drop(form, {QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))});
        QCOMPARE(Texts(status), QStringList{QStringLiteral("1 Directories (0 Daten-Blöcke)")});
    }

    // A source that offers a move would delete its file once the drop is done.
    void DropsAreTakenAsCopies()
    {
        QTemporaryDir dir;
        const QString file = WriteFile(dir.path(), QStringLiteral("moved.tif"), SmallTiff());
        TForm1 form;
        const DropOutcome offeredBoth = Drop(form, {Local(file)}, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        QVERIFY(offeredBoth.accepted);
        QCOMPARE(offeredBoth.action, Qt::CopyAction);
        QCOMPARE(form.Label4->text(), QStringLiteral("moved.tif"));

        TForm1 untouched;
        const DropOutcome moveOnly = Drop(untouched, {Local(file)}, Qt::MoveAction, Qt::MoveAction);
        QVERIFY(!moveOnly.accepted);
        QVERIFY(untouched.Label4->text().isEmpty());
    }

    void ADropWithoutPassingFilesChangesNothing()
    {
        QTemporaryDir dir;
        const QString text = WriteFile(dir.path(), QStringLiteral("notes.txt"), SmallTiff());
        TForm1 form;
        QSignalSpy status(&TableOf(form), &AnalysisTableModel::StatusLineChanged);
        Drop(form, {Local(text)});
        QVERIFY(form.Label2->text().isEmpty());
        QVERIFY(form.Label4->text().isEmpty());
        QCOMPARE(form.Label8->text(), QStringLiteral("--------"));
        QCOMPARE(status.count(), 0);
    }
};

TAGSKOP_WINDOW_TEST_MAIN(DropTest)
#include "drop_test.moc"
