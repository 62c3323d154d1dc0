/*
 * Creates columns that carry just a name, with no description.
 */
#include "VexaOdbcOvColumn.h"

VexaOdbcOvColumn* VexaOdbcOvColumn::Create(wchar_t const* name)
{
    return new VexaOdbcOvColumn(name);
}

VexaOdbcOvColumn::~VexaOdbcOvColumn() = default;
