/*
 * Shows an error's text in a modal critical box that blocks until OK is pressed; the text is set
 * as plain, so any markup in it shows literally.
 */
#include "window/error_box.h"

#include "intake/error_box_text.h"
#include "window/application_title.h"
#include "window/qt_text.h"

#include <QMessageBox>

#include <string>

namespace tagskop {

void ShowErrorBox(QWidget* parent, std::string_view errorText)
{
    const std::string text = ErrorBoxText(errorText);
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), Utf8Text(text), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace tagskop
