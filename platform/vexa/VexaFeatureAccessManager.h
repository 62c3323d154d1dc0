#pragma once

#include "vexa_export.h"

class VexaIConnectionManager;
class VexaIProviderRegistry;

// The entry to the providers: their registry and the connection manager.
class VEXA_EXPORT VexaFeatureAccessManager {
public:
    VexaFeatureAccessManager() = delete;
    // New objects for the caller (release them).
    static VexaIProviderRegistry* GetProviderRegistry();
    static VexaIConnectionManager* GetConnectionManager();
};
