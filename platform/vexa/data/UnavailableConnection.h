#pragma once

#include "../VexaIConnection.h"

namespace vexadata {

// The connection of a provider that is known by name only: it keeps its
// connection string and fails to open with a message that says why.
class UnavailableConnection : public VexaIConnection {
public:
    static UnavailableConnection* Create(wchar_t const* provider);

    VexaConnectionState Open() override;
    void Close() override {}
    VexaConnectionState GetConnectionState() override { return VexaConnectionState_Closed; }
    VexaICommandCapabilities* GetCommandCapabilities() override;
    VexaICommand* CreateCommand(int type) override;
    VexaITransaction* BeginTransaction() override;

protected:
    using VexaIConnection::VexaIConnection;
    ~UnavailableConnection() override;
};

} // namespace vexadata
