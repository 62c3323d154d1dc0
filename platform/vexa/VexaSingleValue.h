#pragma once

#include "VexaDataValue.h"

// A single-precision real.
class VEXA_EXPORT VexaSingleValue : public VexaDataValue {
public:
    static VexaSingleValue* Create();
    static VexaSingleValue* Create(float value);

    VexaDataType GetDataType() const override { return VexaDataType_Single; }
    // Throws when the value is null.
    float GetSingle() const;
    void SetSingle(float value);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;
    int GetTextPrecedence() const override;

protected:
    VexaSingleValue() = default;
    ~VexaSingleValue() override;

private:
    float m_value = 0;
};
