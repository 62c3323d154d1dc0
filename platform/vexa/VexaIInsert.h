#pragma once

#include "VexaICommand.h"

#include <string>

class VexaIFeatureReader;
class VexaPropertyValueCollection;

// Command 1: inserts one feature. Properties without a value get null (or
// their default, or a new identity). Execute returns a reader whose one
// feature holds the identity of the new feature.
class VEXA_EXPORT VexaIInsert : public VexaICommand {
public:
    wchar_t const* GetFeatureClassName() const { return m_className.c_str(); }
    void SetFeatureClassName(wchar_t const* name) { m_className = name ? name : L""; }
    VexaPropertyValueCollection* GetPropertyValues();

    virtual VexaIFeatureReader* Execute() = 0;

protected:
    VexaIInsert();
    ~VexaIInsert() override;

    std::wstring m_className;
    VexaPropertyValueCollection* m_values;
};
