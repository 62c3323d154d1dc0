/*
 * Holds the optional column of one data property by reference; GetColumn gives the caller a
 * reference of its own.
 */
#include "VexaOdbcOvDataPropertyDefinition.h"

#include "VexaOdbcOvColumn.h"
#include "VexaRef.h"

VexaOdbcOvDataPropertyDefinition* VexaOdbcOvDataPropertyDefinition::Create(wchar_t const* name)
{
    return new VexaOdbcOvDataPropertyDefinition(name);
}

VexaOdbcOvDataPropertyDefinition::~VexaOdbcOvDataPropertyDefinition()
{
    vexaref::Drop(m_column);
}

VexaOdbcOvColumn* VexaOdbcOvDataPropertyDefinition::GetColumn()
{
    return vexaref::Share(m_column);
}

// Null takes the column away again.
void VexaOdbcOvDataPropertyDefinition::SetColumn(VexaOdbcOvColumn* column)
{
    vexaref::Assign(m_column, column, nullptr);
}
