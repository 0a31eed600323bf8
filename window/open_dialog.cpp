#include "open_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <optional>

namespace tagskop {

QFileDialog* NewOpenDialog(QWidget* parent)
{
    auto* dialog = new QFileDialog(parent);
    // Qt's own dialog shows the filter entry exactly and writes no list of
    // recent files; read-only, it offers no rename, delete or new folder.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ReadOnly);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The size, type and date columns are as wide as their widest text, title
    // included, in any language: never cut to "178…tes" or "Ver…nis".
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog->findChild<QFileSystemModel*>();
    if (details && files) {
        for (int column = 1; column < details->header()->count(); ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // Each folder listed widens the dialog, within the screen, until every
        // column is in view: the date no longer ends at the view's edge as
        // "Än". Once the user has sized the dialog by hand, it stays.
        auto widenedTo = std::make_shared<std::optional<QSize>>();
        QObject::connect(
            files, &QFileSystemModel::directoryLoaded, dialog,
            [dialog, details, widenedTo] {
                if (!dialog->isVisible() || (*widenedTo && dialog->size() != **widenedTo))
                    return;
                const int missing = details->header()->length() - details->viewport()->width();
                const QScreen* screen = dialog->screen();
                const int room = screen ? screen->availableGeometry().width() - dialog->frameGeometry().width() : 0;
                if (missing > 0 && room > 0)
                    dialog->resize(dialog->width() + std::min(missing, room), dialog->height());
                *widenedTo = dialog->size();
            },
            Qt::QueuedConnection);
    }
    // The name box's completion list is a window of its own: left to itself
    // it stays open after the dialog, over the main window, and swallows the
    // next click.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter* completer : dialog->findChildren<QCompleter*>())
            if (completer->popup()->isVisible())
                completer->popup()->hide();
    });
    return dialog;
}

} // namespace tagskop
