#pragma once

#include "VexaIDisposable.h"

class VexaFunctionDefinitionCollection;

// What expressions and filters of a connection may use: the functions it
// evaluates.
class VEXA_EXPORT VexaIExpressionCapabilities : public VexaIDisposable {
public:
    // Takes a reference of its own to functions (null: none).
    static VexaIExpressionCapabilities* Create(VexaFunctionDefinitionCollection* functions);
    // The list with a reference for the caller; never null.
    VexaFunctionDefinitionCollection* GetFunctions();

protected:
    explicit VexaIExpressionCapabilities(VexaFunctionDefinitionCollection* functions);
    ~VexaIExpressionCapabilities() override;

private:
    VexaFunctionDefinitionCollection* m_functions;
};
