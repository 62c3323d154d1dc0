/*
 * Implements a connection that can be created and asked for its capabilities, while Open,
 * CreateCommand and BeginTransaction throw a message with the provider's name.
 */
#include "UnavailableConnection.h"

#include "../VexaException.h"
#include "../VexaICommandCapabilities.h"

namespace vexadata {

UnavailableConnection* UnavailableConnection::Create(wchar_t const* provider)
{
    return new UnavailableConnection(provider);
}

UnavailableConnection::~UnavailableConnection() = default;

VexaConnectionState UnavailableConnection::Open()
{
    throw VexaException::Create(
        (L"The provider '" + m_provider + L"' is not available on this system: no reader for its data exists here.")
            .c_str());
}

VexaICommandCapabilities* UnavailableConnection::GetCommandCapabilities()
{
    // Built from an empty list instead of throwing, so a caller can ask for the commands before
    // trying to open.
    return VexaICommandCapabilities::Create({});
}

VexaICommand* UnavailableConnection::CreateCommand(int)
{
    throw VexaException::Create((L"The provider '" + m_provider + L"' has no commands on this system.").c_str());
}

VexaITransaction* UnavailableConnection::BeginTransaction()
{
    throw VexaException::Create((L"The provider '" + m_provider + L"' has no transactions on this system.").c_str());
}

} // namespace vexadata
