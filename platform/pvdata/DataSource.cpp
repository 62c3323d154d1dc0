#include "DataSource.h"

#include "CityObject.h"

#include <cwctype>
#include <limits>
#include <vector>

namespace zyl {

const wchar_t* const DataSource::CONNECTION_PASSWORD_SENTINEL = L"\u2022\u2022pvdata-hidden\u2022\u2022";

namespace {

struct Item {
    std::wstring key;   // trimmed, as written
    std::wstring value; // unquoted
    bool hasValue = false;
};

std::wstring Lower(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

std::wstring Trim(const std::wstring& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::iswspace(s[a]))
        ++a;
    while (b > a && std::iswspace(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

bool IsUserKey(const std::wstring& key)
{
    const std::wstring k = Lower(key);
    return k == L"user" || k == L"uid" || k == L"user id" || k == L"username";
}

bool IsPasswordKey(const std::wstring& key)
{
    const std::wstring k = Lower(key);
    return k == L"password" || k == L"pwd";
}

// Splits the string into items; prefix receives a leading "XX:" driver
// prefix of the blank-separated form.
std::vector<Item> Split(const std::wstring& text, wchar_t& separator, std::wstring& prefix)
{
    // A ";" inside a quoted value does not make the string ";"-separated.
    separator = L' ';
    bool quoted = false;
    for (wchar_t c : text) {
        if (c == L'"')
            quoted = !quoted;
        else if (c == L';' && !quoted) {
            separator = L';';
            break;
        }
    }
    std::wstring rest = text;
    prefix.clear();
    if (separator == L' ') {
        const size_t colon = rest.find(L':');
        const size_t eq = rest.find(L'=');
        if (colon != std::wstring::npos && (eq == std::wstring::npos || colon < eq) && rest.find(L' ') > colon) {
            prefix = rest.substr(0, colon + 1);
            rest = rest.substr(colon + 1);
        }
    }
    std::vector<Item> items;
    size_t i = 0;
    while (i <= rest.size()) {
        Item item;
        std::wstring key;
        while (i < rest.size() && rest[i] != L'=' && rest[i] != separator)
            key += rest[i++];
        item.key = Trim(key);
        if (i < rest.size() && rest[i] == L'=') {
            ++i;
            item.hasValue = true;
            while (i < rest.size() && std::iswspace(rest[i]) && rest[i] != separator)
                ++i;
            if (i < rest.size() && rest[i] == L'"') {
                ++i;
                while (i < rest.size()) {
                    if (rest[i] == L'"') {
                        if (i + 1 < rest.size() && rest[i + 1] == L'"') {
                            item.value += L'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    item.value += rest[i++];
                }
                while (i < rest.size() && rest[i] != separator)
                    ++i;
            } else {
                std::wstring v;
                while (i < rest.size() && rest[i] != separator)
                    v += rest[i++];
                item.value = Trim(v);
            }
        }
        if (!item.key.empty() || item.hasValue)
            items.push_back(item);
        ++i; // the separator
    }
    return items;
}

std::wstring Quote(const std::wstring& value, wchar_t separator)
{
    bool needs = value.empty() ? false : (std::iswspace(value.front()) || std::iswspace(value.back()));
    for (wchar_t c : value)
        if (c == separator || c == L'"' || c == L';' || c == L'=' || (separator == L' ' && std::iswspace(c)))
            needs = true;
    if (!needs)
        return value;
    std::wstring out = L"\"";
    for (wchar_t c : value) {
        out += c;
        if (c == L'"')
            out += L'"';
    }
    return out + L"\"";
}

} // namespace

DataSource::DataSource(const std::shared_ptr<Database>& database) : DatabaseObject(database, ClassName()) {}

namespace {

// Whether an item's value is itself a list of items with credentials (an
// ODBC connection string given whole: ConnectionString="DRIVER=..;PWD=..").
bool HoldsCredentials(const Item& item)
{
    if (!item.hasValue || item.value.find(L'=') == std::wstring::npos || IsUserKey(item.key) || IsPasswordKey(item.key))
        return false;
    wchar_t separator;
    std::wstring prefix;
    for (const Item& inner : Split(item.value, separator, prefix))
        if (inner.hasValue && (IsUserKey(inner.key) || IsPasswordKey(inner.key)))
            return true;
    return false;
}

void Extract(const std::wstring& connection, bool& hasUser, std::wstring& user, bool& hasPassword,
             std::wstring& password, bool nested)
{
    wchar_t separator;
    std::wstring prefix;
    for (const Item& item : Split(connection, separator, prefix)) {
        if (!item.hasValue)
            continue;
        if (IsUserKey(item.key)) {
            hasUser = true;
            user = item.value;
        } else if (IsPasswordKey(item.key)) {
            hasPassword = true;
            password = item.value;
        } else if (nested && HoldsCredentials(item)) {
            Extract(item.value, hasUser, user, hasPassword, password, false);
        }
    }
}

// The string with its credentials replaced, also inside an item that holds
// a list of its own (nested: whether to look into such items; the outer
// level only). sawPassword: whether a password item was met.
std::wstring Replace(const std::wstring& connection, const wchar_t* user, const wchar_t* password, bool nested,
                     bool& sawPassword)
{
    wchar_t separator;
    std::wstring prefix;
    std::vector<Item> items = Split(connection, separator, prefix);
    for (Item& item : items) {
        if (user && IsUserKey(item.key)) {
            item.value = user;
            item.hasValue = true;
        } else if (IsPasswordKey(item.key)) {
            sawPassword = true;
            if (password) {
                item.value = password;
                item.hasValue = true;
            }
        } else if (nested && HoldsCredentials(item)) {
            item.value = Replace(item.value, user, password, false, sawPassword);
        }
    }
    // A string without any password item gets one at its own level.
    if (nested && password && !sawPassword) {
        Item item;
        item.key = L"Password";
        item.value = password;
        item.hasValue = true;
        items.push_back(item);
        sawPassword = true;
    }
    std::wstring out = prefix;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += separator;
        out += items[i].key;
        if (items[i].hasValue)
            out += L"=" + Quote(items[i].value, separator);
    }
    return out;
}

} // namespace

void DataSource::extractConnectionCredentials(const std::wstring& connection, bool& hasUser, std::wstring& user,
                                              bool& hasPassword, std::wstring& password)
{
    hasUser = hasPassword = false;
    user.clear();
    password.clear();
    Extract(connection, hasUser, user, hasPassword, password, true);
}

std::wstring DataSource::replaceConnectionCredentials(const std::wstring& connection, const wchar_t* user,
                                                      const wchar_t* password)
{
    bool sawPassword = false;
    return Replace(connection, user, password, true, sawPassword);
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
