#pragma once

#include "VexaDataValue.h"

#include <string>

// A text literal. It can be changed after it went into a filter, which then
// matches the new text.
class VEXA_EXPORT VexaStringValue : public VexaDataValue {
public:
    static VexaStringValue* Create();
    // A null pointer gives a null value.
    static VexaStringValue* Create(wchar_t const* value);

    VexaDataType GetDataType() const override { return VexaDataType_String; }
    // Throws when the value is null.
    wchar_t const* GetString() const;
    // A null pointer makes the value null.
    void SetString(wchar_t const* value);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;

protected:
    VexaStringValue() = default;
    ~VexaStringValue() override;

private:
    std::wstring m_value;
};
