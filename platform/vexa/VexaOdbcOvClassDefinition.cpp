/*
 * Holds the override of one class by name. Its property list is made with it and lives as long,
 * while the table is optional and may be replaced or cleared through SetTable.
 */
#include "VexaOdbcOvClassDefinition.h"

#include "VexaOdbcOvPropertyDefinitionCollection.h"
#include "VexaOdbcOvTable.h"
#include "VexaRef.h"

VexaOdbcOvClassDefinition* VexaOdbcOvClassDefinition::Create(wchar_t const* name)
{
    return new VexaOdbcOvClassDefinition(name);
}

VexaOdbcOvClassDefinition::VexaOdbcOvClassDefinition(wchar_t const* name)
    : VexaSchemaElement(name, nullptr)
    , m_properties(VexaOdbcOvPropertyDefinitionCollection::Create())
{
}

VexaOdbcOvClassDefinition::~VexaOdbcOvClassDefinition()
{
    // Set in the constructor and never replaced, so no null test is needed.
    m_properties->Release();
    vexaref::Drop(m_table);
}

VexaOdbcOvPropertyDefinitionCollection* VexaOdbcOvClassDefinition::GetProperties()
{
    return vexaref::Share(m_properties);
}

VexaOdbcOvTable* VexaOdbcOvClassDefinition::GetTable()
{
    return vexaref::Share(m_table);
}

void VexaOdbcOvClassDefinition::SetTable(VexaOdbcOvTable* table)
{
    vexaref::Assign(m_table, table, nullptr);
}
