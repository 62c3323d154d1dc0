/*
 * Creates the initially empty list of function definitions, which its creator then fills.
 */
#include "VexaFunctionDefinitionCollection.h"

VexaFunctionDefinitionCollection* VexaFunctionDefinitionCollection::Create()
{
    return new VexaFunctionDefinitionCollection();
}

VexaFunctionDefinitionCollection::~VexaFunctionDefinitionCollection() = default;
