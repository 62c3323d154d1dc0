#pragma once

#include "VexaCollection.h"

class VexaOdbcOvClassDefinition;

// The class overrides of an ODBC physical schema mapping, in order.
class VEXA_EXPORT VexaOdbcOvClassCollection : public VexaCollection<VexaOdbcOvClassDefinition> {
public:
    static VexaOdbcOvClassCollection* Create();
    // The entry named so (exact; a reference for the caller), or null.
    VexaOdbcOvClassDefinition* FindItem(wchar_t const* name);

protected:
    VexaOdbcOvClassCollection() = default;
    ~VexaOdbcOvClassCollection() override;
};
