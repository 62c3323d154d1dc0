/*
 * Declares the condition that a property has no value, built from an identifier or a plain name.
 */
#pragma once

#include "VexaSearchCondition.h"

class VexaIdentifier;

// property IS NULL.
class VEXA_EXPORT VexaNullCondition : public VexaSearchCondition {
public:
    // Keeps a reference; the property must not be null.
    static VexaNullCondition* Create(VexaIdentifier* property);
    static VexaNullCondition* Create(wchar_t const* propertyName);

    // A reference for the caller.
    VexaIdentifier* GetPropertyName();
    void SetPropertyName(VexaIdentifier* property);

    void Process(VexaIFilterProcessor* processor) override;
    std::wstring ToString() override;

protected:
    VexaNullCondition() = default;
    ~VexaNullCondition() override;

private:
    VexaIdentifier* m_property = nullptr;
};
