#pragma once

#include "VexaDataValue.h"

// A double; its text always has a '.' or an exponent.
class VEXA_EXPORT VexaDoubleValue : public VexaDataValue {
public:
    static VexaDoubleValue* Create();
    static VexaDoubleValue* Create(double value);

    VexaDataType GetDataType() const override { return VexaDataType_Double; }
    // Throws when the value is null.
    double GetDouble() const;
    void SetDouble(double value);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;
    int GetTextPrecedence() const override;

protected:
    VexaDoubleValue() = default;
    ~VexaDoubleValue() override;

private:
    double m_value = 0;
};
