/*
 * Keeps a fixed list of command type numbers, handed out as an array or searched for one number.
 */
#include "VexaICommandCapabilities.h"

#include <algorithm>

VexaICommandCapabilities* VexaICommandCapabilities::Create(std::vector<int> commands)
{
    return new VexaICommandCapabilities(std::move(commands));
}

VexaICommandCapabilities::~VexaICommandCapabilities() = default;

// The pointer stays valid while this object lives; with size 0 it must not be read.
int const* VexaICommandCapabilities::GetCommands(int& size) const
{
    size = static_cast<int>(m_commands.size());
    return m_commands.data();
}

bool VexaICommandCapabilities::SupportsCommand(int type) const
{
    return std::find(m_commands.begin(), m_commands.end(), type) != m_commands.end();
}
