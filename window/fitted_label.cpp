/*
 * Makes labels that show plain text on one line and resizes each to its text after every change,
 * so a label grows or shrinks with what it shows.
 */
#include "window/fitted_label.h"

#include <QLabel>

namespace tagskop {

QLabel* NewFittedLabel(QWidget* parent, const QString& caption, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetFittedText(*label, caption);
    return label;
}

void SetFittedText(QLabel& label, const QString& text)
{
    label.setText(text);
    // Without adjustSize the label would keep its old size and cut a longer text.
    label.adjustSize();
}

} // namespace tagskop
