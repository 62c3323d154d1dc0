#pragma once

#include "VexaDataValue.h"
#include <cstdint>

// A 32-bit integer; the parser makes one of every integer literal in its range.
class VEXA_EXPORT VexaInt32Value : public VexaDataValue {
public:
    static VexaInt32Value* Create();
    static VexaInt32Value* Create(int32_t value);

    VexaDataType GetDataType() const override { return VexaDataType_Int32; }
    // Throws when the value is null.
    int32_t GetInt32() const;
    void SetInt32(int32_t value);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;
    int GetTextPrecedence() const override;

protected:
    VexaInt32Value() = default;
    ~VexaInt32Value() override;

private:
    int32_t m_value = 0;
};
