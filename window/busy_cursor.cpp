/*
 * Sets Qt's wait override cursor while an object lives and restores the earlier cursor when it is
 * destroyed.
 */
#include "window/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tagskop {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace tagskop
