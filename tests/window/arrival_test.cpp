// A list of files arrives by a drop or by the names given at start-up. Either
// way an error box ends the list, a name that is not UTF-8 names its file, and
// the busy cursor shows while the list is analysed and is gone on every way
// out, before the error box shows. A new file, by either way or chosen in the
// open dialog, shows from its table's top left.
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/analysis_table_model.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>

using namespace tagskop;
using namespace tagskop::testing;

namespace {

enum class Arrival { Dropped, Named, Chosen };

// The list handed to the window, each path in the system's bytes.
void Arrive(TForm1& form, Arrival arrival, const QList<QByteArray>& paths)
{
    if (arrival == Arrival::Named) {
        form.AnalyseNamedFiles(paths);
        return;
    }
    if (arrival == Arrival::Chosen) {
        WhenModalShows([&](QWidget& dialog) { Choose(dialog, QFile::decodeName(paths.front())); });
        form.Open1Click();
        return;
    }
    QList<QUrl> urls;
    for (const QByteArray& path : paths)
        urls.append(FileUrl(path));
    DropOnto(form, urls);
}

void AddArrivals()
{
    QTest::addColumn<Arrival>("arrival");
    QTest::newRow("dropped") << Arrival::Dropped;
    QTest::newRow("named") << Arrival::Named;
}

// The cursor the program sets over its windows, if any.
std::optional<Qt::CursorShape> OverrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

using Shapes = QList<std::optional<Qt::CursorShape>>;

// Appends the cursor the program sets to shapes each time the window shows a
// status line, as long as the window lives.
void RecordCursorOnEachStatusLine(TForm1& form, Shapes& shapes)
{
    QObject::connect(&TableOf(form), &AnalysisTableModel::StatusLineChanged, &form,
                     [&shapes] { shapes.append(OverrideShape()); });
}

} // namespace

Q_DECLARE_METATYPE(Arrival)

class ArrivalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KeepQtSettingsUnwritten(); }

    void AnErrorBoxEndsTheList_data() { AddArrivals(); }

    // gut.tif is analysed; the folder ordner.tif ends the list with the date
    // error; later.tif is not analysed.
    void AnErrorBoxEndsTheList()
    {
        QFETCH(Arrival, arrival);
        QTemporaryDir dir;
        const QString good = WriteFile(dir.path(), QStringLiteral("gut.tif"), SmallTiff(2, 1));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner.tif")));
        const QString later = WriteFile(dir.path(), QStringLiteral("later.tif"), SmallTiff());
        Shapes cursorWhileAnalysed;
        TForm1 form;
        QSignalSpy status = StatusLines(form);
        RecordCursorOnEachStatusLine(form, cursorWhileAnalysed);
        QString shown;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        std::optional<Qt::CursorShape> cursorUnderTheBox = Qt::BlankCursor;
        WhenModalShows([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            QVERIFY(box);
            shown = box->text();
            caption = box->windowTitle();
            icon = box->icon();
            buttons = box->standardButtons();
            cursorUnderTheBox = OverrideShape();
            box->button(QMessageBox::Ok)->click();
        });
        Arrive(form, arrival,
               {SystemBytes(good), SystemBytes(dir.filePath(QStringLiteral("ordner.tif"))), SystemBytes(later)});
        QTRY_COMPARE(shown, QStringLiteral("Ungültiges Argument zum Codieren des Datums."));
        QCOMPARE(caption, QStringLiteral("Tagskop"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The folder's facts stay; the file after it was not analysed.
        QCOMPARE(form.Label4->text(), QStringLiteral("ordner.tif"));
        QCOMPARE(Texts(status), QStringList{QStringLiteral("2 Directories (0 Daten-Blöcke)")});
        QCOMPARE(cursorWhileAnalysed, (Shapes{Qt::WaitCursor}));
        QCOMPARE(cursorUnderTheBox, std::nullopt);
        QCOMPARE(OverrideShape(), std::nullopt);
    }

    void TheBusyCursorGoesWhenTheListIsDone_data() { AddArrivals(); }

    void TheBusyCursorGoesWhenTheListIsDone()
    {
        QFETCH(Arrival, arrival);
        QTemporaryDir dir;
        const QString a = WriteFile(dir.path(), QStringLiteral("a.tif"), SmallTiff(1, 1));
        const QString b = WriteFile(dir.path(), QStringLiteral("b.tif"), SmallTiff(3, 1));
        Shapes cursorWhileAnalysed;
        TForm1 form;
        RecordCursorOnEachStatusLine(form, cursorWhileAnalysed);
        QCOMPARE(OverrideShape(), std::nullopt);
        Arrive(form, arrival, {SystemBytes(a), SystemBytes(b)});
        QCOMPARE(cursorWhileAnalysed, (Shapes{Qt::WaitCursor, Qt::WaitCursor}));
        QCOMPARE(OverrideShape(), std::nullopt);
        QCOMPARE(form.Label12->text(), QStringLiteral("3 Directories (0 Daten-Blöcke)"));
    }

    void ANameThatIsNotUtf8NamesItsFile_data() { AddArrivals(); }

    void ANameThatIsNotUtf8NamesItsFile()
    {
        QFETCH(Arrival, arrival);
        QTemporaryDir dir;
        const QByteArray path = SystemBytes(dir.path())
            + "/gr\xF6\xDF"
              "e.tif";
        const std::vector<std::uint8_t> bytes = SmallTiff(2, 1);
        {
            FILE* out = std::fopen(path.constData(), "wb");
            QVERIFY(out);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        TForm1 form;
        QSignalSpy status = StatusLines(form);
        Arrive(form, arrival, {path});
        QCOMPARE(Texts(status), QStringList{QStringLiteral("2 Directories (0 Daten-Blöcke)")});
        QCOMPARE(form.Label6->text(), QStringLiteral("%1 Bytes").arg(bytes.size()));
    }

    void ANewFileShowsFromItsTopLeft_data()
    {
        QTest::addColumn<Arrival>("arrival");
        QTest::addColumn<bool>("hasAHeader");
        QTest::newRow("dropped") << Arrival::Dropped << true;
        QTest::newRow("named") << Arrival::Named << true;
        QTest::newRow("chosen") << Arrival::Chosen << true;
        QTest::newRow("dropped, cut to the title row") << Arrival::Dropped << false;
        QTest::newRow("chosen, cut to the title row") << Arrival::Chosen << false;
    }

    // The grid is scrolled to the last rows and to the right of a long table;
    // the next file's table shows from its first row ("Hdr I") and column.
    void ANewFileShowsFromItsTopLeft()
    {
        QFETCH(Arrival, arrival);
        QFETCH(bool, hasAHeader);
        QTemporaryDir dir;
        const QString longFile = WriteFile(dir.path(), QStringLiteral("lang.tif"), SmallTiff(2, 40));
        const QString next = hasAHeader ? WriteFile(dir.path(), QStringLiteral("next.tif"), SmallTiff(3, 20))
                                        : WriteFile(dir.path(), QStringLiteral("next.tif"), {'G', 'I', 'F', '8'});
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        AnalysisGrid& grid = *form.StringGrid1;
        form.AnalyseFile(longFile);
        grid.horizontalHeader()->resizeSection(2, 3 * grid.width());
        QScrollBar& down = *grid.verticalScrollBar();
        QScrollBar& across = *grid.horizontalScrollBar();
        QTRY_VERIFY(down.maximum() > 0 && across.maximum() > 0);
        down.setValue(down.maximum());
        across.setValue(across.maximum());
        QVERIFY(grid.rowAt(0) > 0);

        Arrive(form, arrival, {SystemBytes(next)});
        QCOMPARE(form.Label4->text(), QStringLiteral("next.tif"));
        QCOMPARE(grid.model()->rowCount(), hasAHeader ? 1 + 3 * (20 + 2) : 0);
        QCOMPARE(down.value(), 0);
        QCOMPARE(across.value(), 0);
        if (hasAHeader) {
            QCOMPARE(grid.rowAt(0), 0);
            QCOMPARE(grid.model()->index(grid.rowAt(0), 0).data().toString(), QStringLiteral("Hdr I"));
        }
    }
};

TAGSKOP_WINDOW_TEST_MAIN(ArrivalTest)
#include "arrival_test.moc"
