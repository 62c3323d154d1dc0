#pragma once

#include "VexaIDisposable.h"

class VexaIConnection;

// Makes unopened connections by full provider name.
class VEXA_EXPORT VexaIConnectionManager : public VexaIDisposable {
public:
    // Throws a VexaException for a name the registry does not hold.
    VexaIConnection* CreateConnection(wchar_t const* providerName);

protected:
    friend class VexaFeatureAccessManager;
    VexaIConnectionManager() = default;
    ~VexaIConnectionManager() override;
};
