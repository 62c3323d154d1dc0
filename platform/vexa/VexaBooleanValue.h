/*
 * Declares a boolean literal whose null state lives in VexaDataValue, apart from the stored value.
 */
#pragma once

#include "VexaDataValue.h"

// TRUE or FALSE.
class VEXA_EXPORT VexaBooleanValue : public VexaDataValue {
public:
    static VexaBooleanValue* Create();
    static VexaBooleanValue* Create(bool value);

    VexaDataType GetDataType() const override { return VexaDataType_Boolean; }
    // Throws when the value is null.
    bool GetBoolean() const;
    void SetBoolean(bool value);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;

protected:
    VexaBooleanValue() = default;
    ~VexaBooleanValue() override;

private:
    // Meaningful only while the inherited m_isNull is false; GetBoolean checks that first.
    bool m_value = 0;
};
