#pragma once

#include "VexaSchemaElement.h"

// How the classes of one feature schema lie in a provider's physical store
// (tables and columns). Each provider that has such a mapping derives from
// this; the name is the name of the feature schema it maps.
class VEXA_EXPORT VexaPhysicalSchemaMapping : public VexaSchemaElement {
public:
    // The provider whose mapping this is ("Tesmo.ODBC").
    virtual wchar_t const* GetProvider() const = 0;

protected:
    VexaPhysicalSchemaMapping(wchar_t const* name, wchar_t const* description);
    ~VexaPhysicalSchemaMapping() override;
};
