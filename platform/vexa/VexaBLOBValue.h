/*
 * Adds the BLOB type, creation and processor dispatch to VexaLOBValue, from which SetData is
 * inherited.
 */
#pragma once

#include "VexaLOBValue.h"

// A BLOB literal.
class VEXA_EXPORT VexaBLOBValue : public VexaLOBValue {
public:
    static VexaBLOBValue* Create();
    static VexaBLOBValue* Create(VexaByteArray* data);

    VexaDataType GetDataType() const override { return VexaDataType_BLOB; }
    void Process(VexaIExpressionProcessor* processor) override;

protected:
    VexaBLOBValue() = default;
    ~VexaBLOBValue() override;
};
