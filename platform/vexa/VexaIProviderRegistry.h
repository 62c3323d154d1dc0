#pragma once

#include "VexaIDisposable.h"

class VexaProviderCollection;

// The providers this layer knows, in a fixed order: those it serves first,
// then those known by name only.
class VEXA_EXPORT VexaIProviderRegistry : public VexaIDisposable {
public:
    // A new list for the caller.
    VexaProviderCollection* GetProviders();

protected:
    friend class VexaFeatureAccessManager;
    VexaIProviderRegistry() = default;
    ~VexaIProviderRegistry() override;
};
