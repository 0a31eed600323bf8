// Dropping files onto the window: the drop's order, the error in a walk that
// ends a drop, URLs of this and of other machines, and
// drops taken only as copies.
#include "tests/support/tiff_builder.h"
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/analysis_table_model.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tagskop;
using namespace tagskop::testing;

namespace {

QUrl Local(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace

class DropTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KeepQtSettingsUnwritten(); }

    // a.tif and then c.TIFF are analysed, the others passed over; the window
    // ends up showing c.TIFF.
    void AnalysesPassingFilesInTheDropsOrder()
    {
        QTemporaryDir dir;
        const QString a = WriteFile(dir.path(), QStringLiteral("a.tif"), SmallTiff(2, 1));
        const QString b = WriteFile(dir.path(), QStringLiteral("b.txt"), SmallTiff(3, 1));
        const QString c = WriteFile(dir.path(), QStringLiteral("c.TIFF"), SmallTiff(1, 4));
        TForm1 form;
        QSignalSpy status = StatusLines(form);
        const QUrl remote(QStringLiteral("https://example.org/remote.tif"));
        DropOnto(form, {Local(a), remote, Local(b), Local(c)});
        QCOMPARE(Texts(status),
                 (QStringList{QStringLiteral("2 Directories (0 Daten-Blöcke)"),
                              QStringLiteral("1 Directories (0 Daten-Blöcke)")}));
        QCOMPARE(form.Label4->text(), QStringLiteral("c.TIFF"));
        QCOMPARE(form.Label6->text(), QStringLiteral("%1 Bytes").arg(QFileInfo(c).size()));
        QCOMPARE(form.StringGrid1->model()->rowCount(), 1 + 1 + 4 + 1);
    }

    // A RATIONAL with a zero denominator ends the walk and the drop: the rows
    // written so far stay, the status line keeps its text.
    void AnErrorInTheWalkEndsTheDrop()
    {
        TiffBuilder tiff;
        tiff.AppendDirectory({tiff.Short(0x1000, 1), tiff.AtOffset(0x011A, 5, 1, 38)});
        tiff.Append32(5);
        tiff.Append32(0);
        QTemporaryDir dir;
        const QString zero = WriteFile(dir.path(), QStringLiteral("zero.tif"), tiff.Bytes());
        const QString later = WriteFile(dir.path(), QStringLiteral("later.tif"), SmallTiff());
        TForm1 form;
        QSignalSpy status = StatusLines(form);
        QString shown;
        WhenModalShows([&](QWidget& modal) {
            shown = qobject_cast<QMessageBox*>(&modal)->text();
            qobject_cast<QMessageBox*>(&modal)->button(QMessageBox::Ok)->click();
        });
        DropOnto(form, {Local(zero), Local(later)});
        QTRY_COMPARE(shown, QStringLiteral("Gleitkommadivision durch Null."));
        QCOMPARE(form.Label4->text(), QStringLiteral("zero.tif"));
        QCOMPARE(status.count(), 0);
        const QAbstractItemModel& grid = *form.StringGrid1->model();
        QCOMPARE(grid.index(4, 0).data().toString(), QStringLiteral("011A"));
        QCOMPARE(grid.index(4, 1).data().toString(), QStringLiteral("XResolution"));
    }

    // A file manager may name this machine in the URL, which still names a
    // local file; a file of another machine is passed over without a message.
    void DropsThatNameAHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("analysed");
        QTest::newRow("no host") << QString() << true;
        QTest::newRow("localhost") << QStringLiteral("localhost") << true;
        QTest::newRow("LOCALHOST") << QStringLiteral("LOCALHOST") << true;
        QTest::newRow("this machine's name") << QSysInfo::machineHostName() << true;
        QTest::newRow("another machine") << QStringLiteral("elsewhere.invalid") << false;
    }

    void DropsThatNameAHost()
    {
        QFETCH(QString, host);
        QFETCH(bool, analysed);
        QTemporaryDir dir;
        const QString file = WriteFile(dir.path(), QStringLiteral("hier.tif"), SmallTiff(2, 1));
        QUrl url = Local(file);
        url.setHost(host);
        TForm1 form;
        QSignalSpy status = StatusLines(form);
        DropOnto(form, {url});
        QCOMPARE(status.count(), analysed ? 1 : 0);
        QCOMPARE(form.Label2->text(), analysed ? dir.path() + u'/' : QString());
        QCOMPARE(form.Label4->text(), analysed ? QStringLiteral("hier.tif") : QString());
    }

    // A source that offers a move would delete its file once the drop is done.
    void DropsAreTakenAsCopies()
    {
        QTemporaryDir dir;
        const QString file = WriteFile(dir.path(), QStringLiteral("moved.tif"), SmallTiff());
        TForm1 form;
        const DropOutcome offeredBoth = DropOnto(form, {Local(file)}, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        QVERIFY(offeredBoth.accepted);
        QCOMPARE(offeredBoth.action, Qt::CopyAction);
        QCOMPARE(form.Label4->text(), QStringLiteral("moved.tif"));

        TForm1 untouched;
        const DropOutcome moveOnly = DropOnto(untouched, {Local(file)}, Qt::MoveAction, Qt::MoveAction);
        QVERIFY(!moveOnly.accepted);
        QVERIFY(untouched.Label4->text().isEmpty());
    }

    void ADropWithoutPassingFilesChangesNothing()
    {
        QTemporaryDir dir;
        const QString text = WriteFile(dir.path(), QStringLiteral("notes.txt"), SmallTiff());
        TForm1 form;
        QSignalSpy status = StatusLines(form);
        DropOnto(form, {Local(text)});
        QVERIFY(form.Label2->text().isEmpty());
        QVERIFY(form.Label4->text().isEmpty());
        QCOMPARE(form.Label8->text(), QStringLiteral("--------"));
        QCOMPARE(status.count(), 0);
    }
};

TAGSKOP_WINDOW_TEST_MAIN(DropTest)
#include "drop_test.moc"
