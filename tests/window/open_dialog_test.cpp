// "Öffnen": the dialog's filter, its details in full, cancel, a typed name
// analysed without an extension test, the name box holding the last name
// chosen, which typing replaces, and the completion list closing.
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/qt_translations.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace tagskop;
using namespace tagskop::testing;

namespace {

// Invokes the dialog's reject slot by name, so any QWidget handed to a modal handler can be closed
// as if Cancel were pressed, with no cast to QDialog.
void Cancel(QWidget& dialog)
{
    QMetaObject::invokeMethod(&dialog, "reject");
}

// Everything the window shows of an analysis.
QStringList Shown(TForm1& form)
{
    // The six labels come first, then for each column its header title followed by every cell of
    // that column; two snapshots compare equal only when every label, title and cell matches and
    // the grid has the same shape.
    QStringList shown;
    for (const QLabel* label : {form.Label2, form.Label4, form.Label6, form.Label8, form.Label10, form.Label12})
        shown.append(label->text());
    const QAbstractItemModel& grid = *form.StringGrid1->model();
    for (int column = 0; column < grid.columnCount(); ++column) {
        shown.append(grid.headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < grid.rowCount(); ++row)
            shown.append(grid.index(row, column).data().toString());
    }
    return shown;
}

// Names the list view shows under its root index, that is, the entries of the folder currently
// shown.
QStringList Listed(QWidget& dialog)
{
    // The list view is found by its object name inside the dialog rather than through any
    // QFileDialog call.
    const QListView& list = *dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    for (int row = 0; row < list.model()->rowCount(list.rootIndex()); ++row)
        names.append(list.model()->index(row, 0, list.rootIndex()).data().toString());
    // The default sort is case-sensitive by code point, so upper-case names come first: "B.TIFF"
    // sorts before "a.tif". This keeps comparisons independent of the view's own order.
    names.sort();
    return names;
}

// How a name is chosen in the dialog: set into the name box and accepted,
// typed into it and confirmed with Enter, or double-clicked in the list.
enum class FirstChoice { Set, TypedAndEntered, DoubleClicked };

// Makes the first choice of a name in one of the three FirstChoice ways. Each way ends with the
// dialog accepting that name, which the caller's Label4 check relies on.
void ChooseAs(QWidget& dialog, FirstChoice choice, const QString& path)
{
    QLineEdit& name = NameBox(dialog);
    switch (choice) {
    case FirstChoice::Set:
        Choose(dialog, path);
        return;
    case FirstChoice::TypedAndEntered:
        // Waits for focus so the typed keys and the Return reach the name box the way a user's
        // keystrokes would.
        QTRY_VERIFY(name.hasFocus());
        QTest::keyClicks(&name, path);
        QTest::keyClick(&name, Qt::Key_Return);
        return;
    case FirstChoice::DoubleClicked: {
        auto& files = *qobject_cast<QFileDialog*>(&dialog);
        // The file's folder is shown first. Its listing fills in later, so the next line polls
        // until the name appears.
        files.setDirectory(QFileInfo(path).path());
        const QString wanted = QFileInfo(path).fileName();
        QTRY_VERIFY(Listed(dialog).contains(wanted));
        auto& list = *dialog.findChild<QListView*>(QStringLiteral("listView"));
        // The search starts at row 0 under the root and asks for one exact display-text hit, so
        // only the wanted file's row is taken.
        const QModelIndexList found = list.model()->match(list.model()->index(0, 0, list.rootIndex()), Qt::DisplayRole,
                                                          wanted, 1, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        const QPoint at = list.visualRect(found.front()).center();
        // A single click comes before the double-click, in the same order as a user's presses,
        // both at the centre of the row's rectangle in the viewport.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        return;
    }
    }
}

// True once every row under the root has non-empty text in the date column. A folder with no rows
// counts as true at once.
bool EveryDateIsIn(const QTreeView& details)
{
    constexpr int kDateColumn = 3;
    const QAbstractItemModel& files = *details.model();
    for (int row = 0; row < files.rowCount(details.rootIndex()); ++row)
        if (files.index(row, kDateColumn, details.rootIndex()).data().toString().isEmpty())
            return false;
    return true;
}

// Shown top-level widgets whose window type is Qt::Popup, such as the completion list. An empty
// result means nothing is left over the window to catch the next click.
QWidgetList VisiblePopups()
{
    QWidgetList popups;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Popup)
            popups.append(window);
    return popups;
}

} // namespace

// Lets QTest::addColumn<FirstChoice> and QFETCH carry the enum through the data table of
// TypingReplacesTheNameFromTheLastUse.
Q_DECLARE_METATYPE(FirstChoice)

class OpenDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The dialog speaks the user's language, as in the program.
    void initTestCase()
    {
        KeepQtSettingsUnwritten();
        // Translations are loaded once, before any dialog is made, so every test sees the dialog's
        // translated texts.
        LoadQtTranslations(*qApp);
    }

    // Of the six files, only a.tif, B.TIFF, c.Tif and f.tiff pass the filter. d.jpg and e.tif.bak
    // do not, which tests case-insensitive matching and matching on the last extension only.
    void FilterEntryListsTifAndTiffInAnyCase()
    {
        QTemporaryDir dir;
        for (const char* name : {"a.tif", "B.TIFF", "c.Tif", "d.jpg", "e.tif.bak", "f.tiff"})
            WriteFile(dir.path(), QString::fromUtf8(name), SmallTiff());
        TForm1 form;
        QStringList entries;
        QStringList listed;
        WhenModalShows([&](QWidget& dialog) {
            const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < types->count(); ++i)
                entries.append(types->itemText(i));
            qobject_cast<QFileDialog*>(&dialog)->setDirectory(dir.path());
            // The folder is read after setDirectory returns, so the listing is polled until it
            // settles at four names.
            QTRY_COMPARE(Listed(dialog).size(), 4);
            listed = Listed(dialog);
            Cancel(dialog);
        });
        form.Open1Click();
        QCOMPARE(entries, QStringList{QStringLiteral("TIFF-Bild (*.tif,*.tiff)")});
        // The order here follows Listed's case-sensitive sort, not the order shown in the dialog.
        QCOMPARE(listed, (QStringList{"B.TIFF", "a.tif", "c.Tif", "f.tiff"}));
    }

    // The details list shows each file's size, type and date whole, and the
    // titles of their columns, whatever the language, all in view.
    void DetailsShowInFull()
    {
        // The folder plus three files of 178, 20000 and 3000000 zero bytes give four entries, with
        // sizes in bytes, KiB and MiB.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner")));
        for (const auto& [name, size] :
             {std::pair{"klein.tif", 178}, std::pair{"mittel.tif", 20000}, std::pair{"gross.tif", 3000000}})
            WriteFile(dir.path(), QString::fromUtf8(name), std::vector<std::uint8_t>(static_cast<std::size_t>(size)));
        TForm1 form;
        QStringList sizes;
        QStringList cut;
        WhenModalShows([&](QWidget& dialog) {
            qobject_cast<QFileDialog*>(&dialog)->setDirectory(dir.path());
            QTRY_COMPARE(Listed(dialog).size(), 4);
            const QTreeView& details = *dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            // Each entry's details arrive after its name, each in its own
            // time; the dialog widens once they are in.
            QTRY_VERIFY_WITH_TIMEOUT(EveryDateIsIn(details), 20000);
            // Up to 20 seconds for all columns to fit in the viewport. The failure message gives
            // both widths, so a cut-off view shows by how much it overflowed.
            QTRY_VERIFY2_WITH_TIMEOUT(details.header()->length() <= details.viewport()->width(),
                                      qPrintable(QStringLiteral("%1 columns in a view of %2")
                                                     .arg(details.header()->length())
                                                     .arg(details.viewport()->width())),
                                      20000);
            QVERIFY(details.isVisible());
            const QAbstractItemModel& files = *details.model();
            const QHeaderView& titles = *details.header();
            // Extra width a cell needs beyond its text: the focus frame's horizontal margin plus
            // one, on each side. For example, a margin of 2 gives 2*(2+1) = 6 pixels.
            const int margins = 2 * (details.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &details) + 1);
            // A header title needs the header margin on both sides in addition to its text.
            const int titleMargins = 2 * titles.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &titles);
            // Column 0, the name, is skipped: only the size, type and date columns and their
            // titles are checked.
            for (int column = 1; column < files.columnCount(details.rootIndex()); ++column) {
                const QString title = files.headerData(column, Qt::Horizontal).toString();
                if (titles.sectionSize(column) < titles.fontMetrics().horizontalAdvance(title) + titleMargins)
                    cut.append(title);
                for (int row = 0; row < files.rowCount(details.rootIndex()); ++row) {
                    const QModelIndex cell = files.index(row, column, details.rootIndex());
                    const QString text = cell.data().toString();
                    // Column 1 holds the sizes. The folder's size cell is empty and skipped, so
                    // exactly three sizes are collected.
                    if (column == 1 && !text.isEmpty())
                        sizes.append(text);
                    // A cell counts as cut when its visual rectangle is narrower than its text's
                    // advance plus the margins.
                    if (details.visualRect(cell).width() < details.fontMetrics().horizontalAdvance(text) + margins)
                        cut.append(text);
                }
            }
            Cancel(dialog);
        });
        form.Open1Click();
        QCOMPARE(cut, QStringList());
        sizes.sort();
        // Expected texts exist only for the C and de_DE locales: 20000/1024 gives 19.53 KiB and
        // 3000000/1048576 gives 2.86 MiB. Any other locale only checks the count.
        const QString locale = QLocale::system().name();
        if (locale == QStringLiteral("C"))
            QCOMPARE(sizes, (QStringList{"178 bytes", "19.53 KiB", "2.86 MiB"}));
        else if (locale == QStringLiteral("de_DE"))
            QCOMPARE(sizes, (QStringList{"178 Bytes", "19,53 KiB", "2,86 MiB"}));
        else
            QCOMPARE(sizes.size(), 3);
    }

    // One file is analysed first. Cancelling a dialog whose name box holds that same path must
    // leave every label and cell as they were.
    void CancelChangesNothing()
    {
        QTemporaryDir dir;
        TForm1 form;
        form.AnalyseFile(WriteFile(dir.path(), QStringLiteral("first.tif"), SmallTiff()));
        const QStringList before = Shown(form);
        WhenModalShows([&](QWidget& dialog) {
            NameBox(dialog).setText(dir.filePath(QStringLiteral("first.tif")));
            Cancel(dialog);
        });
        form.Open1Click();
        QCOMPARE(Shown(form), before);
    }

    // No extension test on this road: a typed bild.jpg is analysed, its header
    // fails, the table keeps only its title row and the status line stays.
    void ATypedNameIsAnalysedWhateverItsExtension()
    {
        QTemporaryDir dir;
        TForm1 form;
        form.AnalyseFile(WriteFile(dir.path(), QStringLiteral("first.tif"), SmallTiff()));
        // Eight bytes, so Label6 shows "8 Bytes" once the file's facts are read, even though its
        // header is rejected.
        const QString jpeg =
            WriteFile(dir.path(), QStringLiteral("bild.jpg"), {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'});
        WhenModalShows([&](QWidget& dialog) { Choose(dialog, jpeg); });
        form.Open1Click();
        QCOMPARE(form.Label4->text(), QStringLiteral("bild.jpg"));
        QCOMPARE(form.Label6->text(), QStringLiteral("8 Bytes"));
        const QAbstractItemModel& grid = *form.StringGrid1->model();
        // The title row lives in the model's header, not among its rows, so a table cut back to
        // its title row has zero body rows but keeps its three titles.
        QCOMPARE(grid.rowCount(), 0);
        QCOMPARE(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Sektion"));
        QCOMPARE(grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Feld"));
        QCOMPARE(grid.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Wert"));
        QCOMPARE(form.Label12->text(), QStringLiteral("1 Directories (0 Daten-Blöcke)"));
    }

    // A path to a file that does not exist is accepted. Its analysis raises an error box, whose
    // text is captured, and Label4 still names the file.
    void ANameOfNoFileShowsTheDateError()
    {
        QTemporaryDir dir;
        TForm1 form;
        QString shown;
        WhenModalShows([&](QWidget& dialog) {
            // This inner handler is registered before Choose, because the error box opens modally
            // while the accepted name is being handled and must be answered there.
            WhenModalShows([&](QWidget& box) {
                shown = qobject_cast<QMessageBox*>(&box)->text();
                // Accepting the box lets the analysis, and then Open1Click, return.
                QMetaObject::invokeMethod(&box, "accept");
            });
            Choose(dialog, dir.filePath(QStringLiteral("fehlt.tif")));
        });
        form.Open1Click();
        QCOMPARE(shown, QStringLiteral("Ungültiges Argument zum Codieren des Datums."));
        QCOMPARE(form.Label4->text(), QStringLiteral("fehlt.tif"));
    }

    // Text typed into a dialog that is then cancelled must not appear in the next dialog's name
    // box.
    void ANameTypedIntoACancelledDialogIsNotKept()
    {
        TForm1 form;
        WhenModalShows([&](QWidget& dialog) {
            NameBox(dialog).setText(QStringLiteral("getippt.tif"));
            Cancel(dialog);
        });
        form.Open1Click();
        // A value other than empty, so the test fails if the second dialog never shows and the
        // handler never runs.
        QString second = QStringLiteral("unset");
        WhenModalShows([&](QWidget& dialog) {
            second = NameBox(dialog).text();
            Cancel(dialog);
        });
        form.Open1Click();
        QCOMPARE(second, QString());
    }

    // Typing a name after an earlier use replaces the full path shown from
    // it, however that name was chosen, and whether typed at once or after
    // the dialog has read its folder. A name typed and confirmed with Enter
    // leaves the focus in the hidden name box, so that showing the dialog
    // again gives it no focus, which would have selected it.
    void TypingReplacesTheNameFromTheLastUse_data()
    {
        // Each row pairs how the first name was chosen with whether typing waits until the
        // folder's two files are listed.
        QTest::addColumn<FirstChoice>("firstChoice");
        QTest::addColumn<bool>("afterTheFolderIsRead");
        QTest::newRow("set, typed at once") << FirstChoice::Set << false;
        QTest::newRow("set, typed after the folder is read") << FirstChoice::Set << true;
        QTest::newRow("typed and entered, typed at once") << FirstChoice::TypedAndEntered << false;
        QTest::newRow("typed and entered, typed after the folder is read") << FirstChoice::TypedAndEntered << true;
        QTest::newRow("double-clicked, typed at once") << FirstChoice::DoubleClicked << false;
    }

    void TypingReplacesTheNameFromTheLastUse()
    {
        // Skips on any platform but X, where focus, typing and the completion popup cannot be
        // driven.
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("typing into the dialog and its completion list need an X server (run by with_xvfb.sh)");
        QFETCH(FirstChoice, firstChoice);
        QFETCH(bool, afterTheFolderIsRead);
        QTemporaryDir dir;
        const QString first = WriteFile(dir.path(), QStringLiteral("scan.tif"), SmallTiff());
        WriteFile(dir.path(), QStringLiteral("dog.tiff"), SmallTiff(2, 1));
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The window is shown and exposed first, so the dialog opens over a real window and focus
        // can move into it.
        WhenModalShows([&](QWidget& dialog) { ChooseAs(dialog, firstChoice, first); });
        form.Open1Click();
        QCOMPARE(form.Label4->text(), QStringLiteral("scan.tif"));
        QString shown;
        QString typedInto;
        WhenModalShows([&](QWidget& dialog) {
            if (afterTheFolderIsRead)
                QTRY_COMPARE(Listed(dialog).size(), 2);
            QLineEdit& name = NameBox(dialog);
            QTRY_VERIFY(name.hasFocus());
            // The last name, whole or (once its folder is read) without
            // the folder, all selected.
            shown = qobject_cast<QFileDialog*>(&dialog)->directory().absoluteFilePath(name.selectedText());
            QTest::keyClicks(&name, QStringLiteral("dog.tiff"));
            // If the selection covered the old name, typing replaced it and the box holds exactly
            // "dog.tiff".
            typedInto = name.text();
            // A name typed onto the old one names no file: its error box
            // would wait for a click.
            if (typedInto == QStringLiteral("dog.tiff"))
                QTest::keyClick(&name, Qt::Key_Return);
            else
                Cancel(dialog);
        });
        form.Open1Click();
        QCOMPARE(typedInto, QStringLiteral("dog.tiff"));
        QCOMPARE(shown, first);
        QCOMPARE(form.Label4->text(), QStringLiteral("dog.tiff"));
        // Qt's completion list closes with the dialog: no popup stays over
        // the window to swallow the next click.
        QCOMPARE(VisiblePopups(), QWidgetList());
    }

    // A folder's name typed with Enter leads into the folder; the dialog stays
    // open, and the completion list of the typed name closes.
    void AFolderTypedWithEnterClosesTheCompletionList()
    {
        // Skips outside X for the same reason as the typing test above.
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("typing into the dialog and its completion list need an X server (run by with_xvfb.sh)");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner")));
        WriteFile(dir.filePath(QStringLiteral("ordner")), QStringLiteral("innen.tif"), SmallTiff());
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidgetList popupsWhileTyped;
        QWidgetList popupsInTheFolder;
        QString shownFolder;
        WhenModalShows([&](QWidget& dialog) {
            auto& files = *qobject_cast<QFileDialog*>(&dialog);
            files.setDirectory(dir.path());
            // Waits until the folder's listing shows only "ordner", so the completion list can
            // offer it.
            QTRY_COMPARE(Listed(dialog), QStringList{QStringLiteral("ordner")});
            QLineEdit& name = NameBox(dialog);
            QTRY_VERIFY(name.hasFocus());
            QTest::keyClicks(&name, QStringLiteral("ordner"));
            // The completion list appears some time after typing, so the test polls for it.
            QTRY_VERIFY(!VisiblePopups().isEmpty());
            popupsWhileTyped = VisiblePopups();
            // Return goes to whichever widget holds the focus, which may be the popup rather than
            // the name box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // The listing switching to innen.tif proves the dialog entered the folder and stayed
            // open.
            QTRY_COMPARE(Listed(dialog), QStringList{QStringLiteral("innen.tif")});
            shownFolder = files.directory().absolutePath();
            popupsInTheFolder = VisiblePopups();
            Cancel(dialog);
        });
        form.Open1Click();
        // Exactly one popup, the completion list, while the name is typed.
        QCOMPARE(popupsWhileTyped.size(), 1);
        QCOMPARE(shownFolder, QDir(dir.filePath(QStringLiteral("ordner"))).absolutePath());
        QCOMPARE(popupsInTheFolder, QWidgetList());
    }

    // The first dialog's name box starts empty; after scan.tif is chosen, the next dialog offers
    // it again.
    void NameBoxHoldsTheLastNameChosen()
    {
        QTemporaryDir dir;
        const QString chosen = WriteFile(dir.path(), QStringLiteral("scan.tif"), SmallTiff());
        TForm1 form;
        QString first;
        WhenModalShows([&](QWidget& dialog) {
            first = NameBox(dialog).text();
            Choose(dialog, chosen);
        });
        form.Open1Click();
        // The dialog shows the full path, or the name once its folder is read.
        QString second;
        WhenModalShows([&](QWidget& dialog) {
            // The same absoluteFilePath step turns either the full path or the bare name into the
            // full path.
            second = qobject_cast<QFileDialog*>(&dialog)->directory().absoluteFilePath(NameBox(dialog).text());
            Cancel(dialog);
        });
        form.Open1Click();
        QVERIFY(first.isEmpty());
        QCOMPARE(second, chosen);
    }
};

TAGSKOP_WINDOW_TEST_MAIN(OpenDialogTest)
#include "open_dialog_test.moc"
