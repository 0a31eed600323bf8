// A real drop under X: a drag source program drags a file onto the shown
// window, moved by xdotool, and the window analyses it. Run by with_xvfb.sh.
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using tagskop::TForm1;

class RealDropTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tagskop::KeepQtSettingsUnwritten(); }

    void ADroppedFileIsAnalysed()
    {
        QTemporaryDir dir;
        const QString file =
            tagskop::testing::WriteFile(dir.path(), QStringLiteral("dropped.tif"), tagskop::testing::SmallTiff(1, 5));
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QProcess source;
        source.start(qEnvironmentVariable("TAGSKOP_DRAG_SOURCE"), {file});
        QVERIFY2(source.waitForStarted(), qPrintable(source.errorString()));
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += source.readAllStandardOutput()).contains("ready"), 10000);

        // Press on the source, then move over the grid in steps, so that the
        // two programs can agree on the drop before the button is let go.
        QProcess mouse;
        mouse.start(QStringLiteral("xdotool"),
                    {"mousemove", "--sync", "1150",      "150",    "sleep",     "0.2",    "mousedown", "1",
                     "sleep",     "0.2",    "mousemove", "--sync", "1120",      "160",    "sleep",     "0.2",
                     "mousemove", "--sync", "900",       "300",    "sleep",     "0.2",    "mousemove", "--sync",
                     "520",       "420",    "sleep",     "0.3",    "mousemove", "--sync", "500",       "430",
                     "sleep",     "0.3",    "mouseup",   "1"});
        QVERIFY2(mouse.waitForStarted(), qPrintable(mouse.errorString()));

        QTRY_COMPARE_WITH_TIMEOUT(form.Label4->text(), QStringLiteral("dropped.tif"), 15000);
        QCOMPARE(form.Label2->text(), dir.path() + u'/');
        const QAbstractItemModel& grid = *form.StringGrid1->model();
        QCOMPARE(grid.rowCount(), 1 + 1 + 5 + 1);
        QCOMPARE(grid.index(1, 1).data().toString(), QStringLiteral("Anz.Tags"));
        QCOMPARE(grid.index(1, 2).data().toString(), QStringLiteral("5"));
        QCOMPARE(form.Label12->text(), QStringLiteral("1 Directories (0 Daten-Blöcke)"));
        QVERIFY(QFileInfo::exists(file));

        QTRY_COMPARE_WITH_TIMEOUT(mouse.state(), QProcess::NotRunning, 10000);
        source.kill();
        source.waitForFinished();
    }
};

TAGSKOP_WINDOW_TEST_MAIN(RealDropTest)
#include "real_drop_test.moc"
