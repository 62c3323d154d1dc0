#pragma once

#include "VexaIDisposable.h"

class VexaBinaryExpression;
class VexaUnaryExpression;
class VexaFunction;
class VexaIdentifier;
class VexaComputedIdentifier;
class VexaParameter;
class VexaBooleanValue;
class VexaByteValue;
class VexaDateTimeValue;
class VexaDecimalValue;
class VexaDoubleValue;
class VexaInt16Value;
class VexaInt32Value;
class VexaInt64Value;
class VexaSingleValue;
class VexaStringValue;
class VexaBLOBValue;
class VexaCLOBValue;
class VexaGeometryValue;

// Visitor over expression trees: an expression's Process calls the handler
// of its own kind. Handlers of composite nodes reach the children through the
// nodes' accessors (each returns a reference that the handler releases) and
// call their Process in turn; the tree itself does not recurse.
class VEXA_EXPORT VexaIExpressionProcessor : public VexaIDisposable {
public:
    ~VexaIExpressionProcessor() override;

    virtual void ProcessBinaryExpression(VexaBinaryExpression& expr) = 0;
    virtual void ProcessUnaryExpression(VexaUnaryExpression& expr) = 0;
    virtual void ProcessFunction(VexaFunction& expr) = 0;
    virtual void ProcessIdentifier(VexaIdentifier& expr) = 0;
    virtual void ProcessComputedIdentifier(VexaComputedIdentifier& expr) = 0;
    virtual void ProcessParameter(VexaParameter& expr) = 0;
    virtual void ProcessBooleanValue(VexaBooleanValue& expr) = 0;
    virtual void ProcessByteValue(VexaByteValue& expr) = 0;
    virtual void ProcessDateTimeValue(VexaDateTimeValue& expr) = 0;
    virtual void ProcessDecimalValue(VexaDecimalValue& expr) = 0;
    virtual void ProcessDoubleValue(VexaDoubleValue& expr) = 0;
    virtual void ProcessInt16Value(VexaInt16Value& expr) = 0;
    virtual void ProcessInt32Value(VexaInt32Value& expr) = 0;
    virtual void ProcessInt64Value(VexaInt64Value& expr) = 0;
    virtual void ProcessSingleValue(VexaSingleValue& expr) = 0;
    virtual void ProcessStringValue(VexaStringValue& expr) = 0;
    virtual void ProcessBLOBValue(VexaBLOBValue& expr) = 0;
    virtual void ProcessCLOBValue(VexaCLOBValue& expr) = 0;
    virtual void ProcessGeometryValue(VexaGeometryValue& expr) = 0;
};
