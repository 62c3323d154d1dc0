#pragma once

#include "VexaICommand.h"

class VexaIDataStorePropertyDictionary;

// Command 48: creates a new, empty data store described by its properties.
class VEXA_EXPORT VexaICreateDataStore : public VexaICommand {
public:
    // The dictionary itself (a reference for the caller).
    VexaIDataStorePropertyDictionary* GetDataStoreProperties();
    virtual void Execute() = 0;

protected:
    VexaICreateDataStore();
    ~VexaICreateDataStore() override;

    VexaIDataStorePropertyDictionary* m_properties;
};
