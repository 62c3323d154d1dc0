/*
 * Runs SQL text on a library connection and hands back counts, integers or text. The Exec and
 * Query calls build a command through Command, run it and, where rows come back, close the reader
 * before returning. The library throws its exceptions as pointers; these calls catch them and
 * Rethrow turns them into VexaSqlError, so that callers handle one type. No state is kept between
 * calls.
 */
#include "VexaSql.h"

#include "DatabaseVexa.h"
#include "StringConvert.h"
#include "VexaException.h"
#include "VexaIConnection.h"
#include "VexaIReader.h"
#include "VexaISQLCommand.h"
#include "VexaInt64Value.h"
#include "VexaPropertyValue.h"
#include "VexaPropertyValueCollection.h"
#include "VexaCreateCommand.h"
#include "VexaPtr.h"
#include "VexaSchemaTypes.h"
#include "VexaStringValue.h"

namespace zyl {

namespace {

// The message is copied before Release, which may destroy the exception along with its text. A
// null exception or message gives "unknown error".
[[noreturn]] void Rethrow(VexaException* e)
{
    std::wstring message = e && e->GetExceptionMessage() ? e->GetExceptionMessage() : L"unknown error";
    if (e)
        e->Release();
    throw VexaSqlError(message);
}

VexaPtr<VexaISQLCommand> Command(VexaIConnection* connection, const std::wstring& sql, bool changesSchema = true)
{
    // VexaSqlError is no VexaException*, so this passes the callers' catch blocks unchanged.
    // ConnectionOf yields such a null connection for a database of another kind.
    if (!connection)
        throw VexaSqlError(L"no connection of the data access library");
    auto command = VexaCreateCommand<VexaCommandType_SQLCommand>(connection);
    command->SetSQLStatement(sql.c_str());
    command->SetChangesSchema(changesSchema);
    return command;
}

int64_t Run(VexaISQLCommand* command, const int64_t* value)
{
    // A null value means that nothing is bound. The parameter is named without the colon: "v"
    // fills ":v".
    if (value) {
        VexaPtr<VexaPropertyValueCollection> params(command->GetParameterValues());
        VexaPtr<VexaInt64Value> v(VexaInt64Value::Create(*value));
        VexaPtr<VexaPropertyValue> param(VexaPropertyValue::Create(L"v", v.get()));
        params->Add(param.get());
    }
    return command->ExecuteNonQuery();
}

} // namespace

VexaPtr<VexaIConnection> VexaSql::ConnectionOf(vexa::Database* db)
{
    // dynamic_cast gives null for a null db as well, so the result is then empty too.
    auto* vexaDb = dynamic_cast<vexa::DatabaseVexa*>(db);
    return VexaPtr<VexaIConnection>(vexaDb ? vexaDb->VexaConnection() : nullptr);
}

int64_t VexaSql::Exec(VexaIConnection* connection, const std::wstring& sql)
{
    try {
        // The temporary command lives until the end of the full expression, so it outlasts Run.
        return Run(Command(connection, sql).get(), nullptr);
    } catch (VexaException* e) {
        Rethrow(e);
    }
}

int64_t VexaSql::Exec(VexaIConnection* connection, const std::wstring& sql, int64_t value)
{
    try {
        return Run(Command(connection, sql).get(), &value);
    } catch (VexaException* e) {
        Rethrow(e);
    }
}

int64_t VexaSql::ExecKeepingSchema(VexaIConnection* connection, const std::wstring& sql)
{
    try {
        return Run(Command(connection, sql, false).get(), nullptr);
    } catch (VexaException* e) {
        Rethrow(e);
    }
}

int64_t VexaSql::ExecKeepingSchema(VexaIConnection* connection, const std::wstring& sql, int64_t value)
{
    try {
        return Run(Command(connection, sql, false).get(), &value);
    } catch (VexaException* e) {
        Rethrow(e);
    }
}

int64_t VexaSql::QueryInt(VexaIConnection* connection, const std::wstring& sql)
{
    try {
        VexaPtr<VexaISQLDataReader> reader(Command(connection, sql)->ExecuteReader());
        int64_t value = 0;
        // No row, a NULL and a stored 0 all give 0; the caller cannot tell them apart.
        if (reader->ReadNext() && !reader->IsNull(0))
            value = reader->GetInt64(0);
        reader->Close();
        return value;
    } catch (VexaException* e) {
        Rethrow(e);
    }
}

// NULLs are skipped, so fewer values than rows may be added. When reading fails midway, the values
// already appended stay.
void VexaSql::QueryInts(VexaIConnection* connection, const std::wstring& sql, std::vector<int64_t>& values)
{
    try {
        VexaPtr<VexaISQLDataReader> reader(Command(connection, sql)->ExecuteReader());
        while (reader->ReadNext()) {
            if (!reader->IsNull(0))
                values.push_back(reader->GetInt64(0));
        }
        reader->Close();
    } catch (VexaException* e) {
        Rethrow(e);
    }
}

namespace {

std::wstring FirstText(VexaISQLCommand* command)
{
    VexaPtr<VexaISQLDataReader> reader(command->ExecuteReader());
    std::wstring value;
    if (reader->ReadNext() && !reader->IsNull(0)) {
        // The text is copied before the reader is closed, since it may belong to the reader.
        const wchar_t* text = reader->GetString(0);
        value = text ? text : L"";
    }
    reader->Close();
    return value;
}

} // namespace

std::wstring VexaSql::QueryText(VexaIConnection* connection, const std::wstring& sql)
{
    try {
        return FirstText(Command(connection, sql).get());
    } catch (VexaException* e) {
        Rethrow(e);
    }
}

std::wstring VexaSql::QueryText(VexaIConnection* connection, const std::wstring& sql, const std::wstring& value)
{
    try {
        VexaPtr<VexaISQLCommand> command = Command(connection, sql);
        VexaPtr<VexaPropertyValueCollection> params(command->GetParameterValues());
        // Bound as a parameter, a value with a quote in it, such as it's, needs no escaping in the
        // statement.
        VexaPtr<VexaStringValue> v(VexaStringValue::Create(value.c_str()));
        VexaPtr<VexaPropertyValue> param(VexaPropertyValue::Create(L"v", v.get()));
        params->Add(param.get());
        return FirstText(command.get());
    } catch (VexaException* e) {
        Rethrow(e);
    }
}

} // namespace zyl
