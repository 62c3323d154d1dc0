#pragma once

#include "VexaLiteralValue.h"
#include "VexaTypes.h"

// Base of the typed data literals; each may be null.
class VEXA_EXPORT VexaDataValue : public VexaLiteralValue {
public:
    virtual VexaDataType GetDataType() const = 0;
    bool IsNull() const override { return m_isNull; }
    void SetNull() override { m_isNull = true; }

protected:
    VexaDataValue() = default;
    ~VexaDataValue() override;
    // Getters of a null value throw.
    void CheckNotNull() const;

    bool m_isNull = true;
};
