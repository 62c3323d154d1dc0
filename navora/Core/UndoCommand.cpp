/*
 * Supplies the default Redo, which runs the command's own Execute again.
 */
#include "UndoCommand.h"

namespace Navora {

UndoCommand::~UndoCommand() = default;

void UndoCommand::Redo()
{
    Execute();
}

} // namespace Navora
