#pragma once

#include "VexaCollection.h"

class VexaPhysicalSchemaMapping;

// An ordered list of physical schema mappings.
class VEXA_EXPORT VexaPhysicalSchemaMappingCollection : public VexaCollection<VexaPhysicalSchemaMapping> {
public:
    static VexaPhysicalSchemaMappingCollection* Create();
    // The mapping of that provider and schema name (exact comparison; a reference
    // for the caller), or null.
    VexaPhysicalSchemaMapping* FindItem(wchar_t const* provider, wchar_t const* schemaName);

protected:
    VexaPhysicalSchemaMappingCollection() = default;
    ~VexaPhysicalSchemaMappingCollection() override;
};
