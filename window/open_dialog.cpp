#include "window/open_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <optional>

namespace tagskop {
namespace {

const QString kNameBox = QStringLiteral("fileNameEdit");

// Keeps the name box's text selected from the moment the dialog opens until
// the user types or clicks into the box. Qt selects it only when the box
// gains the focus as the dialog shows, which it does not when the box kept
// the focus from a name confirmed with Enter; and when the folder's listing
// arrives before the dialog has the focus, Qt writes the chosen file's name
// anew, unselected. Either way typed text would be appended to the old name.
class NameBoxSelection final : public QObject {
    Q_OBJECT

public:
    explicit NameBoxSelection(QLineEdit& box) : QObject(&box), box_(box)
    {
        box.installEventFilter(this);
        // Qt also writes the same text anew from a queued call, which moves
        // the cursor to the end without a change of text.
        connect(&box, &QLineEdit::textChanged, this, &NameBoxSelection::KeepSelected);
        connect(&box, &QLineEdit::selectionChanged, this, &NameBoxSelection::KeepSelected);
    }

    void Show(const QString& name)
    {
        untouched_ = true;
        box_.setText(name);
        box_.selectAll();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            untouched_ = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void KeepSelected()
    {
        if (untouched_ && box_.selectedText() != box_.text())
            box_.selectAll();
    }

    QLineEdit& box_;
    bool untouched_ = false;
};

void CloseCompletionLists(const QFileDialog& dialog)
{
    for (const QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (completer->popup()->isVisible())
            completer->popup()->hide();
}

// The size, type and date columns are as wide as their widest text, title
// included, in any language: never cut to "178…tes" or "Ver…nis". Whenever
// they grow (as the folder's listing and then each file's details arrive,
// however late), the dialog widens within the screen until every column is
// in view: the date no longer ends at the view's edge as "Än". Once the user
// has sized the dialog by hand, it stays.
void ShowDetailsInFull(QFileDialog& dialog, QTreeView& details)
{
    QHeaderView& columns = *details.header();
    for (int column = 1; column < columns.count(); ++column)
        columns.setSectionResizeMode(column, QHeaderView::ResizeToContents);
    struct Widening {
        std::optional<QSize> widenedTo;
        bool pending = false;
    };
    const auto widening = std::make_shared<Widening>();
    const auto widen = [&dialog, &details, widening] {
        widening->pending = false;
        if (!dialog.isVisible() || (widening->widenedTo && dialog.size() != *widening->widenedTo))
            return;
        const int missing = details.header()->length() - details.viewport()->width();
        const QScreen* screen = dialog.screen();
        const int room = screen ? screen->availableGeometry().width() - dialog.frameGeometry().width() : 0;
        if (missing > 0 && room > 0)
            dialog.resize(dialog.width() + std::min(missing, room), dialog.height());
        widening->widenedTo = dialog.size();
    };
    // One widening for a burst of column changes, once the view has laid
    // them out.
    const auto widenSoon = [&dialog, widening, widen] {
        if (widening->pending)
            return;
        widening->pending = true;
        QMetaObject::invokeMethod(&dialog, widen, Qt::QueuedConnection);
    };
    QObject::connect(&columns, &QHeaderView::sectionResized, &dialog, widenSoon);
    QObject::connect(&columns, &QHeaderView::geometriesChanged, &dialog, widenSoon);
}

} // namespace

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
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        ShowDetailsInFull(*dialog, *details);
    if (auto* box = dialog->findChild<QLineEdit*>(kNameBox))
        new NameBoxSelection(*box);
    // The name box's completion list is a window of its own: left to itself
    // it stays open over the dialog when a folder's name typed with Enter
    // leads into it, and after the dialog over the main window, where it
    // swallows the next click.
    if (auto* files = dialog->findChild<QFileSystemModel*>())
        QObject::connect(files, &QFileSystemModel::rootPathChanged, dialog,
                         [dialog] { CloseCompletionLists(*dialog); });
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] { CloseCompletionLists(*dialog); });
    return dialog;
}

void ShowNameSelected(QFileDialog& dialog, const QString& name)
{
    if (auto* box = dialog.findChild<QLineEdit*>(kNameBox))
        if (auto* selection = box->findChild<NameBoxSelection*>())
            selection->Show(name);
}

} // namespace tagskop

#include "open_dialog.moc"
