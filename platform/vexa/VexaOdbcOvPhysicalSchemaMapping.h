#pragma once

#include "VexaPhysicalSchemaMapping.h"

class VexaOdbcOvClassCollection;

// The physical schema mapping of the "Tesmo.ODBC" provider: one class
// override per class whose table or columns differ from its names, or whose
// geometry is made of coordinate columns.
class VEXA_EXPORT VexaOdbcOvPhysicalSchemaMapping : public VexaPhysicalSchemaMapping {
public:
    static VexaOdbcOvPhysicalSchemaMapping* Create(wchar_t const* name);
    wchar_t const* GetProvider() const override { return L"Tesmo.ODBC"; }
    // The list itself (a reference for the caller).
    VexaOdbcOvClassCollection* GetClasses();

protected:
    explicit VexaOdbcOvPhysicalSchemaMapping(wchar_t const* name);
    ~VexaOdbcOvPhysicalSchemaMapping() override;

private:
    VexaOdbcOvClassCollection* m_classes;
};
