/*
 * Adds the CLOB type, creation and processor dispatch to VexaLOBValue, from which SetData is
 * inherited.
 */
#pragma once

#include "VexaLOBValue.h"

// A CLOB literal.
class VEXA_EXPORT VexaCLOBValue : public VexaLOBValue {
public:
    static VexaCLOBValue* Create();
    static VexaCLOBValue* Create(VexaByteArray* data);

    VexaDataType GetDataType() const override { return VexaDataType_CLOB; }
    void Process(VexaIExpressionProcessor* processor) override;

protected:
    VexaCLOBValue() = default;
    ~VexaCLOBValue() override;
};
