#include "DataSource.h"

#include "CityObject.h"
#include "ConnectionCredentials.h"

namespace zyl {

const wchar_t* const DataSource::CONNECTION_PASSWORD_SENTINEL = L"\u2022\u2022pvdata-hidden\u2022\u2022";

DataSource::DataSource(const std::shared_ptr<Database>& database) : DatabaseObject(database, ClassName()) {}

void DataSource::extractConnectionCredentials(const std::wstring& connection, bool& hasUser, std::wstring& user,
                                              bool& hasPassword, std::wstring& password)
{
    const ConnectionCredentials::Found found = ConnectionCredentials::Extract(connection);
    hasUser = found.hasUser;
    user = found.user;
    hasPassword = found.hasPassword;
    password = found.password;
}

std::wstring DataSource::replaceConnectionCredentials(const std::wstring& connection, const wchar_t* user,
                                                      const wchar_t* password)
{
    return ConnectionCredentials::Replace(connection, user, password);
}

std::wstring DataSource::withHiddenPassword(const std::wstring& text)
{
    bool hasUser, hasPassword;
    std::wstring user, password;
    extractConnectionCredentials(text, hasUser, user, hasPassword, password);
    return hasPassword ? replaceConnectionCredentials(text, nullptr, CONNECTION_PASSWORD_SENTINEL) : text;
}

bool DataSource::hasHiddenPassword(const std::wstring& text)
{
    bool hasUser, hasPassword;
    std::wstring user, password;
    extractConnectionCredentials(text, hasUser, user, hasPassword, password);
    return hasPassword && password == CONNECTION_PASSWORD_SENTINEL;
}

bool DataSource::setConnectionString(const std::wstring& connection)
{
    return setValue(_ConnectionString(), withHiddenPassword(connection));
}

bool DataSource::setTriple(const std::wstring& prefix, double x, double y, double z)
{
    const double v[3] = {x, y, z};
    const wchar_t* axis[3] = {L"X", L"Y", L"Z"};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        const std::wstring column = prefix + axis[i];
        ok = (v[i] != v[i] ? setNull(column.c_str()) : setValue(column.c_str(), v[i])) && ok;
    }
    return ok;
}

VexaFilter* DataSource::CreateFilterByGUID(const wchar_t* guid, VexaComparisonOperations op)
{
    return CityObject::CreateFilter(_GUID(), guid, op);
}

} // namespace zyl
