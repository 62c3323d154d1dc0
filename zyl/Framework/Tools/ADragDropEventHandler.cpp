/*
 * Gives the move, drop and leave events empty default bodies, so a handler must supply only its
 * answer to the enter event.
 */
#include "Tools/ADragDropEventHandler.h"

namespace zyl {

ADragDropEventHandler::ADragDropEventHandler() : QObject(nullptr) {}
ADragDropEventHandler::~ADragDropEventHandler() = default;

void ADragDropEventHandler::dragMoveEvent(QWidget*, QDragMoveEvent*) {}
void ADragDropEventHandler::dropEvent(QWidget*, QDropEvent*) {}
void ADragDropEventHandler::dragLeaveEvent(QWidget*, QDragLeaveEvent*) {}

} // namespace zyl
