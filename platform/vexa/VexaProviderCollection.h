#pragma once

#include "VexaCollection.h"

class VexaProvider;

// The providers of the registry, in registry order.
class VEXA_EXPORT VexaProviderCollection : public VexaCollection<VexaProvider> {
public:
    static VexaProviderCollection* Create();

protected:
    VexaProviderCollection() = default;
    ~VexaProviderCollection() override;
};
