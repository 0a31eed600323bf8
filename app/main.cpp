#include "window/application_title.h"
#include "window/design_scale.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QApplication>

// Command-line arguments are ignored; QApplication takes its own platform
// options from them and puts the user's regional settings in force.
int main(int argc, char* argv[])
{
    tagskop::UseWholeDevicePixelRatios();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tagskop::kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(tagskop::kApplicationTitle));
    tagskop::KeepQtSettingsUnwritten();

    tagskop::TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
