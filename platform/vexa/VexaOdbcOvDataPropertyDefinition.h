#pragma once

#include "VexaOdbcOvPropertyDefinition.h"

class VexaOdbcOvColumn;

// A data property read from one column (the column named like the property
// when none is set).
class VEXA_EXPORT VexaOdbcOvDataPropertyDefinition : public VexaOdbcOvPropertyDefinition {
public:
    static VexaOdbcOvDataPropertyDefinition* Create(wchar_t const* name);
    VexaPropertyType GetPropertyType() const override { return VexaPropertyType_DataProperty; }
    // A reference for the caller, or null.
    VexaOdbcOvColumn* GetColumn();
    void SetColumn(VexaOdbcOvColumn* column);

protected:
    using VexaOdbcOvPropertyDefinition::VexaOdbcOvPropertyDefinition;
    ~VexaOdbcOvDataPropertyDefinition() override;

private:
    VexaOdbcOvColumn* m_column = nullptr;
};
