#include "platform/file_path.h"
#include "window/application_title.h"
#include "window/design_scale.h"
#include "window/qt_translations.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QApplication>
#include <QByteArray>
#include <QList>

// The name under which the desktop entry and the icons are installed, so that
// the desktop matches the window to them.
constexpr char kDesktopFileName[] = "io.github.tagskop.Tagskop";

// QApplication takes its own options (such as -platform) out of the command
// line and puts the user's regional settings in force; every argument left
// names a file to analyse once the window shows.
int main(int argc, char* argv[])
{
    tagskop::UseWholeDevicePixelRatios();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tagskop::kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(tagskop::kApplicationTitle));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDesktopFileName));
    tagskop::KeepQtSettingsUnwritten();
    tagskop::LoadQtTranslations(application);

    // File names are the system's bytes, taken as they are; the current
    // folder is asked for only when there are names to complete.
    QList<QByteArray> named;
    if (argc > 1) {
        const std::string currentFolder = tagskop::CurrentFolder();
        for (int i = 1; i < argc; ++i)
            named.append(QByteArray::fromStdString(tagskop::FullPath(argv[i], currentFolder)));
    }

    tagskop::TForm1 Form1;
    Form1.show();
    if (!named.isEmpty())
        QMetaObject::invokeMethod(
            &Form1, [&Form1, &named] { Form1.AnalyseNamedFiles(named); }, Qt::QueuedConnection);
    return QApplication::exec();
}
