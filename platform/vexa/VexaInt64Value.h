#pragma once

#include "VexaDataValue.h"
#include <cstdint>

// A 64-bit integer; the parser makes one of integer literals beyond 32 bits.
class VEXA_EXPORT VexaInt64Value : public VexaDataValue {
public:
    static VexaInt64Value* Create();
    static VexaInt64Value* Create(int64_t value);

    VexaDataType GetDataType() const override { return VexaDataType_Int64; }
    // Throws when the value is null.
    int64_t GetInt64() const;
    void SetInt64(int64_t value);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;
    int GetTextPrecedence() const override;

protected:
    VexaInt64Value() = default;
    ~VexaInt64Value() override;

private:
    int64_t m_value = 0;
};
