#pragma once

#include "VexaSchemaElement.h"

// The column of a table that holds the values of one data property.
class VEXA_EXPORT VexaOdbcOvColumn : public VexaSchemaElement {
public:
    static VexaOdbcOvColumn* Create(wchar_t const* name);

protected:
    explicit VexaOdbcOvColumn(wchar_t const* name) : VexaSchemaElement(name, nullptr) {}
    ~VexaOdbcOvColumn() override;
};
