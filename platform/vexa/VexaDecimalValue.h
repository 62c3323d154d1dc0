#pragma once

#include "VexaDataValue.h"

// A decimal number, held as a double.
class VEXA_EXPORT VexaDecimalValue : public VexaDataValue {
public:
    static VexaDecimalValue* Create();
    static VexaDecimalValue* Create(double value);

    VexaDataType GetDataType() const override { return VexaDataType_Decimal; }
    // Throws when the value is null.
    double GetDecimal() const;
    void SetDecimal(double value);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;
    int GetTextPrecedence() const override;

protected:
    VexaDecimalValue() = default;
    ~VexaDecimalValue() override;

private:
    double m_value = 0;
};
