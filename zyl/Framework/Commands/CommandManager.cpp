/*
 * Hands out the concrete CommandManagerImpl behind the abstract interface and defines its virtual
 * destructor.
 */
#include "Commands/CommandManager.h"

#include "Commands/CommandManagerImpl.h"

namespace zyl {

CommandManagerPtr CommandManager::Factory()
{
    return std::make_shared<CommandManagerImpl>();
}

CommandManager::~CommandManager() = default;

} // namespace zyl
