#pragma once

#include "VexaIDisposable.h"

#include <string>

// Base of the schema objects: a name and a description.
class VEXA_EXPORT VexaSchemaElement : public VexaIDisposable {
public:
    wchar_t const* GetName() const { return m_name.c_str(); }
    void SetName(wchar_t const* name);
    // Null when there is none.
    wchar_t const* GetDescription() const { return m_hasDescription ? m_description.c_str() : nullptr; }
    // A null pointer removes the description.
    void SetDescription(wchar_t const* description);

protected:
    VexaSchemaElement(wchar_t const* name, wchar_t const* description);
    ~VexaSchemaElement() override;

private:
    std::wstring m_name;
    std::wstring m_description;
    bool m_hasDescription = false;
};
