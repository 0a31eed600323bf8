#pragma once

class QFileDialog;
class QString;
class QWidget;

namespace tagskop {

// OpenDialog1: Qt's own dialog for opening one file, read-only, any name
// accepted, the details of the files shown in full; its completion list
// closes when the dialog closes or shows another folder.
QFileDialog* NewOpenDialog(QWidget* parent);

// Shows name in the name box of a dialog made by NewOpenDialog, selected, so
// that what the user types replaces it; it stays selected until the user
// types or clicks into the box.
void ShowNameSelected(QFileDialog& dialog, const QString& name);

} // namespace tagskop
