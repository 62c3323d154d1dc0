/*
 * Keeps a map from command names to creator functions and hands each command it creates to a
 * shared pointer.
 */
#include "Commands/CommandFactory.h"

namespace zyl {

CommandFactory& CommandFactory::Instance()
{
    static CommandFactory factory;
    return factory;
}

void CommandFactory::Finalize() {}

CommandFactory::~CommandFactory() = default;

void CommandFactory::RegisterCommand(const QString& name, Creator create)
{
    m_creators.insert(name, create);
}

void CommandFactory::UnregisterCommand(const QString& name)
{
    m_creators.remove(name);
}

bool CommandFactory::IsRegistered(const QString& name) const
{
    return m_creators.contains(name);
}

CommandPtr CommandFactory::CreateCommand(const QString& name) const
{
    // value() gives an empty function for an unknown name, so the one test below also covers a
    // stored empty creator.
    const Creator create = m_creators.value(name);
    if (!create)
        return CommandPtr();
    return CommandPtr(create());
}

} // namespace zyl
