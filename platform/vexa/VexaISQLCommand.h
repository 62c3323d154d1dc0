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

    // Whether the statements may change what the store describes: by
    // default any statement that writes does, and the connection reads its
    // schema again before the next command that needs it. A caller whose
    // statements write rows of tables that describe nothing (a change
    // journal's) or their triggers says they do not, and the description
    // read before stays.
    bool ChangesSchema() const { return m_changesSchema; }
    void SetChangesSchema(bool changes) { m_changesSchema = changes; }

    // Runs every statement of the text; returns the rows changed.
    virtual int64_t ExecuteNonQuery() = 0;
    virtual VexaISQLDataReader* ExecuteReader() = 0;

protected:
    VexaISQLCommand();
    ~VexaISQLCommand() override;

    std::wstring m_sql;
    VexaPropertyValueCollection* m_parameters;
    bool m_changesSchema = true;
};
