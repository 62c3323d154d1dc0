#pragma once

#include "VexaSchemaElement.h"

class VexaOdbcOvPropertyDefinitionCollection;
class VexaOdbcOvTable;

// The override of one class: the table that holds it and where each of its
// properties comes from. A property without an override is read from the
// column named like it; a class without a table from the table named like it.
class VEXA_EXPORT VexaOdbcOvClassDefinition : public VexaSchemaElement {
public:
    static VexaOdbcOvClassDefinition* Create(wchar_t const* name);
    // The list itself (a reference for the caller).
    VexaOdbcOvPropertyDefinitionCollection* GetProperties();
    // A reference for the caller, or null.
    VexaOdbcOvTable* GetTable();
    void SetTable(VexaOdbcOvTable* table);

protected:
    explicit VexaOdbcOvClassDefinition(wchar_t const* name);
    ~VexaOdbcOvClassDefinition() override;

private:
    VexaOdbcOvPropertyDefinitionCollection* m_properties;
    VexaOdbcOvTable* m_table = nullptr;
};
