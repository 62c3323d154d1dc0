#pragma once

#include "VexaSchemaElement.h"
#include "VexaSchemaTypes.h"

// Where the values of one property of a class come from in the ODBC data
// source; named like the property.
class VEXA_EXPORT VexaOdbcOvPropertyDefinition : public VexaSchemaElement {
public:
    virtual VexaPropertyType GetPropertyType() const = 0;

protected:
    explicit VexaOdbcOvPropertyDefinition(wchar_t const* name) : VexaSchemaElement(name, nullptr) {}
    ~VexaOdbcOvPropertyDefinition() override;
};
