#include "VexaOdbcOvTable.h"

VexaOdbcOvTable* VexaOdbcOvTable::Create(wchar_t const* name)
{
    return new VexaOdbcOvTable(name);
}

VexaOdbcOvTable::~VexaOdbcOvTable() = default;
