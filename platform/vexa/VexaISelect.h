#pragma once

#include "VexaIFeatureCommand.h"
#include "VexaSchemaTypes.h"

class VexaIdentifierCollection;
class VexaIFeatureReader;

// Command 0: reads the features of a class. The property list names the
// properties to read (computed identifiers allowed); empty means all.
// The ordering list sorts by the named properties, all in one direction.
class VEXA_EXPORT VexaISelect : public VexaIFeatureCommand {
public:
    // The lists themselves (a reference for the caller).
    VexaIdentifierCollection* GetPropertyNames();
    VexaIdentifierCollection* GetOrdering();
    VexaOrderingOption GetOrderingOption() const { return m_ordering; }
    void SetOrderingOption(VexaOrderingOption option) { m_ordering = option; }

    virtual VexaIFeatureReader* Execute() = 0;

protected:
    VexaISelect();
    ~VexaISelect() override;

    VexaIdentifierCollection* m_properties;
    VexaIdentifierCollection* m_orderingList;
    VexaOrderingOption m_ordering = VexaOrderingOption_Ascending;
};
