#pragma once

#include "VexaCollection.h"

class VexaIdentifier;

// Property lists of commands: the properties to read, the ordering.
class VEXA_EXPORT VexaIdentifierCollection : public VexaCollection<VexaIdentifier> {
public:
    static VexaIdentifierCollection* Create();

protected:
    VexaIdentifierCollection() = default;
    ~VexaIdentifierCollection() override;
};
