#pragma once

#include "VexaSchemaElement.h"

#include <string>

// The table of the ODBC data source that holds the objects of one class; the
// owner is the data source's schema of the table (empty when it has none).
class VEXA_EXPORT VexaOdbcOvTable : public VexaSchemaElement {
public:
    static VexaOdbcOvTable* Create(wchar_t const* name);
    wchar_t const* GetOwner() const { return m_owner.c_str(); }
    void SetOwner(wchar_t const* owner) { m_owner = owner ? owner : L""; }

protected:
    explicit VexaOdbcOvTable(wchar_t const* name) : VexaSchemaElement(name, nullptr) {}
    ~VexaOdbcOvTable() override;

private:
    std::wstring m_owner;
};
