// A real drop under X: a drag source program drags a file onto the shown
// window, moved by xdotool, and the window analyses it. Run by with_xvfb.sh.
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QEvent>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using tagskop::TForm1;

namespace {

// Runs xdotool with arguments to its end, while the window handles its
// events; false when it fails or does not end within 20 seconds.
bool Xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForStarted())
        return false;
    if (!QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 20000))
        return false;
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

// Counts the drag moves the window takes in, wherever they land in it.
struct DragMoves final : QObject {
    explicit DragMoves(QWidget& window) { window.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
            ++count;
        return QObject::eventFilter(watched, event);
    }
    int count = 0;
};

} // namespace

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

        // Press on the source and wait for its drag; then move over the grid
        // until the window has taken the drag in twice (so the source has its
        // answer to the first), and let go.
        QVERIFY(Xdotool({"mousemove", "--sync", "1150", "150", "mousedown", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT((said += source.readAllStandardOutput()).contains("dragging"), 10000);
        DragMoves moves(form);
        QVERIFY(Xdotool({"mousemove", "--sync", "1120", "160", "mousemove", "--sync", "900", "300"}));
        for (const auto& [x, y] : {std::pair{"520", "420"}, std::pair{"500", "430"}}) {
            const int before = moves.count;
            QVERIFY(Xdotool({"mousemove", "--sync", x, y}));
            QTRY_VERIFY_WITH_TIMEOUT(moves.count > before, 10000);
        }
        QVERIFY(Xdotool({"mouseup", "1"}));

        QTRY_COMPARE_WITH_TIMEOUT(form.Label4->text(), QStringLiteral("dropped.tif"), 15000);
        QCOMPARE(form.Label2->text(), dir.path() + u'/');
        const QAbstractItemModel& grid = *form.StringGrid1->model();
        QCOMPARE(grid.rowCount(), 1 + 1 + 5 + 1);
        QCOMPARE(grid.index(1, 1).data().toString(), QStringLiteral("Anz.Tags"));
        QCOMPARE(grid.index(1, 2).data().toString(), QStringLiteral("5"));
        QCOMPARE(form.Label12->text(), QStringLiteral("1 Directories (0 Daten-Blöcke)"));
        QVERIFY(QFileInfo::exists(file));

        source.kill();
        source.waitForFinished();
    }
};

TAGSKOP_WINDOW_TEST_MAIN(RealDropTest)
#include "real_drop_test.moc"
