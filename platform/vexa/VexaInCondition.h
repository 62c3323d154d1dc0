#pragma once

#include "VexaSearchCondition.h"

class VexaIdentifier;
class VexaValueExpressionCollection;

// property IN (value, ...).
class VEXA_EXPORT VexaInCondition : public VexaSearchCondition {
public:
    // Keeps references to both; the list must not be empty.
    static VexaInCondition* Create(VexaIdentifier* property, VexaValueExpressionCollection* values);
    static VexaInCondition* Create(wchar_t const* propertyName, VexaValueExpressionCollection* values);

    VexaIdentifier* GetPropertyName();
    void SetPropertyName(VexaIdentifier* property);
    // The list itself (a reference for the caller).
    VexaValueExpressionCollection* GetValues();

    void Process(VexaIFilterProcessor* processor) override;
    std::wstring ToString() override;

protected:
    VexaInCondition() = default;
    ~VexaInCondition() override;

private:
    VexaIdentifier* m_property = nullptr;
    VexaValueExpressionCollection* m_values = nullptr;
};
