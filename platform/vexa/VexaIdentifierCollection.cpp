#include "VexaIdentifierCollection.h"

#include "VexaIdentifier.h"

VexaIdentifierCollection* VexaIdentifierCollection::Create()
{
    return new VexaIdentifierCollection();
}

VexaIdentifierCollection::~VexaIdentifierCollection() = default;
