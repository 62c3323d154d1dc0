#include "VexaProviderCollection.h"

#include "VexaProvider.h"

VexaProviderCollection* VexaProviderCollection::Create()
{
    return new VexaProviderCollection();
}

VexaProviderCollection::~VexaProviderCollection() = default;
