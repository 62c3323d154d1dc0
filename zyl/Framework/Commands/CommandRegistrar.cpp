/*
 * Forwards the name and creator to the single CommandFactory instance during construction.
 */
#include "Commands/CommandRegistrar.h"

namespace zyl {

CommandRegistrar::CommandRegistrar(const QString& name, CommandFactory::Creator create)
{
    CommandFactory::Instance().RegisterCommand(name, create);
}

} // namespace zyl
