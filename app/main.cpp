#include "app/command_line.h"
#include "app/display_opening.h"
#include "app/program_name.h"
#include "platform/file_path.h"
#include "platform/program_messages.h"
#include "window/application_title.h"
#include "window/design_scale.h"
#include "window/qt_translations.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QApplication>
#include <QByteArray>
#include <QList>

#include <optional>
#include <string>

// Help, version and usage errors are decided before the application object
// exists, so that they need no display; a display that cannot be opened is
// reported with exit status 1. QApplication is given only Qt's own
// options (it takes them out wherever they stand, also after "--"), and puts
// the user's regional settings in force; the files are analysed once the
// window shows.
int main(int argc, char* argv[])
{
    tagskop::CommandLine line = tagskop::ReadCommandLine(argc, argv);
    switch (line.action) {
    case tagskop::CommandLine::Action::ShowHelp:
        return tagskop::WriteAnswer(tagskop::kWindowProgram, tagskop::kUsage);
    case tagskop::CommandLine::Action::ShowVersion:
        return tagskop::WriteAnswer(tagskop::kWindowProgram, "tagskop " TAGSKOP_VERSION "\n");
    case tagskop::CommandLine::Action::UsageError:
        return tagskop::WriteUsageError(tagskop::kWindowProgram, line.error);
    case tagskop::CommandLine::Action::OpenWindow:
        break;
    }

    tagskop::UseWholeDevicePixelRatios();
    int qtArgc = static_cast<int>(line.qtArguments.size()) - 1;
    std::optional<tagskop::DisplayOpening> opening(std::in_place);
    QApplication application(qtArgc, line.qtArguments.data());
    opening.reset();
    QApplication::setApplicationName(QString::fromUtf8(tagskop::kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(tagskop::kApplicationTitle));
    // The name under which the desktop entry and the icons are installed, so
    // that the desktop matches the window to them.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAGSKOP_APP_ID));
    tagskop::KeepQtSettingsUnwritten();
    tagskop::LoadQtTranslations(application);

    // File names are the system's bytes, taken as they are; the current
    // folder is asked for only when there are names to complete.
    QList<QByteArray> named;
    if (!line.files.empty()) {
        const std::string currentFolder = tagskop::CurrentFolder();
        for (const char* file : line.files)
            named.append(QByteArray::fromStdString(tagskop::FullPath(file, currentFolder)));
    }

    tagskop::TForm1 Form1;
    Form1.show();
    if (!named.isEmpty())
        QMetaObject::invokeMethod(
            &Form1, [&Form1, &named] { Form1.AnalyseNamedFiles(named); }, Qt::QueuedConnection);
    return QApplication::exec();
}
