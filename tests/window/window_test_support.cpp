/*
 * Helpers for the window tests: they answer a modal dialog from a timer while the call that opened
 * it blocks, write test files, send synthetic drag-and-drop events to the form, build file URLs
 * from a path's system bytes, and reach the grid's model to collect its status lines.
 * WhenModalShows has to be called before the call that opens the modal, because that call does not
 * return until the modal closes.
 */
#include "tests/window/window_test_support.h"

#include "window/analysis_grid.h"
#include "window/analysis_table_model.h"
#include "window/t_form1.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

namespace tagskop::testing {

void WhenModalShows(std::function<void(QWidget& modal)> act)
{
    // Polls for 20 seconds at most, so that a modal that never shows does not
    // leave a poll running into later tests.
    constexpr int kIntervalMs = 10;
    // 2000 polls at 10 ms each make the 20 seconds.
    constexpr int kPolls = 2000;
    // Parented to the application so the timer outlives this call; it deletes itself once it has
    // found the modal or run out of polls.
    auto* poll = new QTimer(qApp);
    poll->setInterval(kIntervalMs);
    // left is the lambda's own mutable count of the polls still to go.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act), left = kPolls]() mutable {
        // A QPointer, so the checks after act see null if act destroyed the modal.
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped before act, so the same modal is not handed to act a second time if act lets
            // events run.
            poll->stop();
            poll->deleteLater();
            act(*modal);
            // An act that failed half-way must not leave the caller waiting.
            if (modal && modal->isVisible())
                modal->close();
        } else if (--left == 0) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

QLineEdit& NameBox(QWidget& dialog)
{
    // Looks the box up by the object name fileNameEdit, the name Qt's own non-native file dialog
    // gives its name box.
    return *dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void Choose(QWidget& dialog, const QString& path)
{
    NameBox(dialog).setText(path);
    // Invoked through the meta-object, so it works on a dialog known here only as a QWidget.
    QMetaObject::invokeMethod(&dialog, "accept");
}

QString WriteFile(const QString& dir, const QString& name, const std::vector<std::uint8_t>& bytes)
{
    const QString path = dir + u'/' + name;
    QFile file(path);
    // An empty path tells the caller that the file could not be made.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

DropOutcome DropOnto(TForm1& form, const QList<QUrl>& urls, Qt::DropActions offered, Qt::DropAction proposed)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint middle(form.width() / 2, form.height() / 2);
    QDragEnterEvent enter(middle, offered, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposed);
    // The drag-enter comes first, as in a real drag, so the form can accept the drag before the
    // drop arrives.
    QCoreApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(middle), offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(proposed);
    QCoreApplication::sendEvent(&form, &drop);
    // Lets work the form queued during the drop run before the outcome is read.
    QCoreApplication::processEvents();
    return {drop.isAccepted(), drop.dropAction()};
}

QByteArray SystemBytes(const QString& path)
{
    return QFile::encodeName(path);
}

QUrl FileUrl(const QByteArray& path)
{
    // Every byte but the slash is percent-encoded, so bytes that are not UTF-8 or a space (which
    // becomes %20) reach the URL unchanged.
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

AnalysisTableModel& TableOf(TForm1& form)
{
    return *qobject_cast<AnalysisTableModel*>(form.StringGrid1->model());
}

QSignalSpy StatusLines(TForm1& form)
{
    // The spy catches only from its creation on, so make it before the analysis starts.
    return QSignalSpy(&TableOf(form), &AnalysisTableModel::StatusLineChanged);
}

QStringList Texts(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& arguments : spy)
        texts.append(arguments.front().toString());
    return texts;
}

} // namespace tagskop::testing
