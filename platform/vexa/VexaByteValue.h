/*
 * Declares a byte literal whose null state is kept in VexaDataValue, separate from the number.
 */
#pragma once

#include "VexaDataValue.h"
#include <cstdint>

// An unsigned byte.
class VEXA_EXPORT VexaByteValue : public VexaDataValue {
public:
    static VexaByteValue* Create();
    static VexaByteValue* Create(uint8_t value);

    VexaDataType GetDataType() const override { return VexaDataType_Byte; }
    // Throws when the value is null.
    uint8_t GetByte() const;
    void SetByte(uint8_t value);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;
    int GetTextPrecedence() const override;

protected:
    VexaByteValue() = default;
    ~VexaByteValue() override;

private:
    // The initial 0 does not mean null; the inherited flag decides whether this counts.
    uint8_t m_value = 0;
};
