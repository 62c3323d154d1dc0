#pragma once

#include "VexaDataValue.h"
#include "VexaDateTime.h"

// A date, a time of day, or both. Text forms: DATE '2011-05-04',
// TIME '13:07:09.5', TIMESTAMP '2011-05-04 13:07:09.5'.
class VEXA_EXPORT VexaDateTimeValue : public VexaDataValue {
public:
    static VexaDateTimeValue* Create();
    static VexaDateTimeValue* Create(VexaDateTime value);

    VexaDataType GetDataType() const override { return VexaDataType_DateTime; }
    // Throws when the value is null.
    VexaDateTime GetDateTime() const;
    void SetDateTime(VexaDateTime value);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;

protected:
    VexaDateTimeValue() = default;
    ~VexaDateTimeValue() override;

private:
    VexaDateTime m_value;
};
