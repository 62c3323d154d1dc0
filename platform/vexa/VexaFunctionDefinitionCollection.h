#pragma once

#include "VexaCollection.h"
#include "VexaFunctionDefinition.h"

// The functions a connection offers to expressions and filters, in order.
class VEXA_EXPORT VexaFunctionDefinitionCollection : public VexaCollection<VexaFunctionDefinition> {
public:
    static VexaFunctionDefinitionCollection* Create();

protected:
    VexaFunctionDefinitionCollection() = default;
    ~VexaFunctionDefinitionCollection() override;
};
