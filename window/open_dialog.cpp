#include "open_dialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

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
    // The size column is as wide as its widest text, never cut to "178…tes".
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        details->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return dialog;
}

} // namespace tagskop
