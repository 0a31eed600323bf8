#pragma once

#include "tests/support/tiff_builder.h"
#include "window/design_scale.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QSignalSpy;
class QWidget;

namespace tagskop {
class AnalysisTableModel;
class TForm1;
} // namespace tagskop

namespace tagskop::testing {

// Calls act with the modal dialog or message box as soon as it shows, while
// the call that opened it waits in its own event loop.
void WhenModalShows(std::function<void(QWidget& modal)> act);

// The name box of the open dialog.
QLineEdit& NameBox(QWidget& dialog);

// Types path into the open dialog's name box and confirms it.
void Choose(QWidget& dialog, const QString& path);

// Writes bytes to dir/name and returns the full path.
QString WriteFile(const QString& dir, const QString& name, const std::vector<std::uint8_t>& bytes);

struct DropOutcome {
    bool accepted;
    Qt::DropAction action;
};

// Drops urls onto the middle of the form and lets the window handle what the
// drop left to do.
DropOutcome DropOnto(TForm1& form, const QList<QUrl>& urls, Qt::DropActions offered = Qt::CopyAction,
                     Qt::DropAction proposed = Qt::CopyAction);

// A path in the system's bytes, as the command line hands it.
QByteArray SystemBytes(const QString& path);

// The file URL of a path in the system's bytes, as a file manager drops it.
QUrl FileUrl(const QByteArray& path);

// The model behind the window's grid.
AnalysisTableModel& TableOf(TForm1& form);

// Catches the status line of every analysis the window shows from now on
// (Texts gives them).
QSignalSpy StatusLines(TForm1& form);

// The first argument of every signal a spy caught, as text: the status lines
// an analysis showed, in their order.
QStringList Texts(const QSignalSpy& spy);

} // namespace tagskop::testing

// The main of a window test: the device pixel ratio kept whole and the
// screen's own DPI in force, as in the program (QTEST_MAIN would fix the DPI
// at 96).
#define TAGSKOP_WINDOW_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        tagskop::UseWholeDevicePixelRatios();                                                                          \
        QApplication application(argc, argv);                                                                          \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
