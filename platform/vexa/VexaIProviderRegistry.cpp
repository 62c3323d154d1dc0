/*
 * Builds a new provider collection from the provider table on each call, in table order.
 */
#include "VexaIProviderRegistry.h"

#include "VexaProvider.h"
#include "VexaProviderCollection.h"
#include "VexaPtr.h"
#include "data/ProviderTable.h"

VexaIProviderRegistry::~VexaIProviderRegistry() = default;

VexaProviderCollection* VexaIProviderRegistry::GetProviders()
{
    // The smart pointer releases the partly filled list if a later Create or Add throws.
    VexaPtr<VexaProviderCollection> list(VexaProviderCollection::Create());
    int count = 0;
    vexadata::ProviderEntry const* entries = vexadata::Providers(count);
    for (int i = 0; i < count; ++i) {
        // Entries of kind Unavailable are listed too, with false as the last argument.
        VexaPtr<VexaProvider> p(VexaProvider::Create(entries[i].name, entries[i].displayName, entries[i].description,
                                                     entries[i].kind != vexadata::ProviderKind::Unavailable));
        list->Add(p.get());
    }
    // Detach passes the list's reference to the caller instead of releasing it.
    return list.Detach();
}
