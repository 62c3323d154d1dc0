/*
 * Pairs each push onto Qt's override-cursor stack with one pop, so nested guards bring back
 * earlier cursors in order.
 */
#include "Utils/CursorOverride.h"

#include <QApplication>

namespace zyl {

CursorOverride::CursorOverride(const QCursor& cursor)
{
    QApplication::setOverrideCursor(cursor);
}

CursorOverride::~CursorOverride()
{
    QApplication::restoreOverrideCursor();
}

WaitCursor::WaitCursor() : CursorOverride(QCursor(Qt::WaitCursor)) {}

BusyCursor::BusyCursor() : CursorOverride(QCursor(Qt::BusyCursor)) {}

} // namespace zyl
