/*
 * Defines the command base's destructor, which is protected, so outside code cannot delete a
 * command directly.
 */
#include "VexaICommand.h"

VexaICommand::~VexaICommand() = default;
