#pragma once

class QFileDialog;
class QWidget;

namespace tagskop {

// OpenDialog1: Qt's own dialog for opening one file, read-only, any name
// accepted, the details of the files shown in full; its completion list
// closes with it.
QFileDialog* NewOpenDialog(QWidget* parent);

} // namespace tagskop
