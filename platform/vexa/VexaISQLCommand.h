#pragma once

#include "VexaICommand.h"
#include "VexaIReader.h"

#include <string>

class VexaPropertyValueCollection;

// An SQL statement run on the store as it is written. Values belong in the
// parameter values (named :name, @name or $name in the text, or ?NNN by
// position), never in the text.
class VEXA_EXPORT VexaISQLCommand : public VexaICommand {
public:
    wchar_t const* GetSQLStatement() const { return m_sql.c_str(); }
    void SetSQLStatement(wchar_t const* sql) { m_sql = sql ? sql : L""; }
    // The list itself (a reference for the caller).
    VexaPropertyValueCollection* GetParameterValues();

    // Runs every statement of the text; returns the rows changed.
    virtual int64_t ExecuteNonQuery() = 0;
    virtual VexaISQLDataReader* ExecuteReader() = 0;

protected:
    VexaISQLCommand();
    ~VexaISQLCommand() override;

    std::wstring m_sql;
    VexaPropertyValueCollection* m_parameters;
};
