#pragma once

#include <QString>

class QFont;
class QLabel;
class QWidget;

namespace tagskop {

// A one-line label that shows its text literally (never as rich text, no
// accelerator marks) and fits itself to it; its parent cuts off what runs past
// the window's edge.
QLabel* NewFittedLabel(QWidget* parent, const QString& caption, const QFont& font);

void SetFittedText(QLabel& label, const QString& text);

} // namespace tagskop
