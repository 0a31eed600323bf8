#include "window/unwritten_settings.h"

#include <QSettings>

namespace tagskop {

void KeepQtSettingsUnwritten()
{
    // A folder below a device file can be neither read nor made, not even by
    // root, so the settings stay empty and every write fails quietly.
    const QString nowhere = QStringLiteral("/dev/null/settings");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, nowhere);
        QSettings::setPath(format, QSettings::SystemScope, nowhere);
    }
}

} // namespace tagskop
