/*
 * Declares the 16-bit literal, whose number counts only while the inherited null flag is off.
 */
#pragma once

#include "VexaDataValue.h"
#include <cstdint>

// A 16-bit integer.
class VEXA_EXPORT VexaInt16Value : public VexaDataValue {
public:
    // Sets no number, leaving the null flag as the base class starts it.
    static VexaInt16Value* Create();
    // Not null, even for 0.
    static VexaInt16Value* Create(int16_t value);

    VexaDataType GetDataType() const override { return VexaDataType_Int16; }
    // Throws when the value is null.
    int16_t GetInt16() const;
    void SetInt16(int16_t value);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;
    int GetTextPrecedence() const override;

protected:
    VexaInt16Value() = default;
    ~VexaInt16Value() override;

private:
    int16_t m_value = 0;
};
