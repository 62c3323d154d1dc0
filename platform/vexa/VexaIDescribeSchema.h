#pragma once

#include "VexaICommand.h"

#include <string>

class VexaFeatureSchemaCollection;

// Command 4: the feature schemas of the store (new objects for the caller).
// A schema name restricts the result to that schema.
class VEXA_EXPORT VexaIDescribeSchema : public VexaICommand {
public:
    wchar_t const* GetSchemaName() const { return m_schema.c_str(); }
    void SetSchemaName(wchar_t const* name) { m_schema = name ? name : L""; }
    virtual VexaFeatureSchemaCollection* Execute() = 0;

protected:
    VexaIDescribeSchema() = default;
    ~VexaIDescribeSchema() override;

    std::wstring m_schema;
};
