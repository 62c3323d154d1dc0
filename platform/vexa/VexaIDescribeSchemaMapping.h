#pragma once

#include "VexaICommand.h"

#include <string>

class VexaPhysicalSchemaMappingCollection;

// Command 5: the physical schema mappings of the store (new objects for the
// caller). A schema name restricts the result to that schema's mapping;
// with include-defaults every class and property gets its override, also
// where it only repeats the names.
class VEXA_EXPORT VexaIDescribeSchemaMapping : public VexaICommand {
public:
    wchar_t const* GetSchemaName() const { return m_schema.c_str(); }
    void SetSchemaName(wchar_t const* name) { m_schema = name ? name : L""; }
    bool GetIncludeDefaults() const { return m_includeDefaults; }
    void SetIncludeDefaults(bool value) { m_includeDefaults = value; }
    virtual VexaPhysicalSchemaMappingCollection* Execute() = 0;

protected:
    VexaIDescribeSchemaMapping() = default;
    ~VexaIDescribeSchemaMapping() override;

    std::wstring m_schema;
    bool m_includeDefaults = true;
};
