/*
 * Opens an ODBC data source from the provider's own connection string and keeps the handles, the
 * identifier quote and the schema for the commands made from it. Open builds the driver's text
 * with OdbcText, connects, learns the quote and then loads the schema through FreshStore; Close
 * undoes this in reverse. An open connection is recognised by m_dbc being set, which Dbc and
 * CreateCommand test before they go on. Error texts that quote the connection string or the driver
 * pass through Masked and Sanitize.
 */
#include "OdbcConnection.h"

#include "../VexaCatch.h"
#include "../VexaConnectionString.h"
#include "../VexaException.h"
#include "../VexaICommandCapabilities.h"
#include "../VexaText.h"
#include "../data/Utf8.h"
#include "OdbcCommands.h"
#include "OdbcHandle.h"

#include <vector>

namespace vexaodbc {

namespace {

// The pairs of an ODBC connection string: "key=value" separated by ";",
// a value in braces holds anything, "}}" standing for "}".
struct OdbcPair {
    std::wstring key, value;
    bool braced = false;
};

// For example, "Driver={a}}b};PWD=x" gives Driver with the value "a}b", marked as braced, and PWD
// with "x". Keys are kept as written, blanks included, so callers trim them where it matters.
std::vector<OdbcPair> SplitOdbc(std::wstring const& text)
{
    std::vector<OdbcPair> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t const eq = text.find(L'=', i);
        size_t const semi = text.find(L';', i);
        if (eq == std::wstring::npos || (semi != std::wstring::npos && semi < eq)) {
            // A part without "=": kept whole as a key.
            size_t const end = semi == std::wstring::npos ? text.size() : semi;
            // Empty parts, as between the semicolons of ";;", yield no pair.
            if (end > i)
                out.push_back({text.substr(i, end - i), L"", false});
            i = end + 1;
            continue;
        }
        OdbcPair p;
        p.key = text.substr(i, eq - i);
        i = eq + 1;
        if (i < text.size() && text[i] == L'{') {
            p.braced = true;
            ++i;
            // A semicolon or equals sign inside braces is plain text. Without a closing brace the
            // value runs to the end of the string.
            while (i < text.size()) {
                if (text[i] == L'}') {
                    if (i + 1 < text.size() && text[i + 1] == L'}') {
                        p.value += L'}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                p.value += text[i++];
            }
            // Whatever stands between the closing brace and the next semicolon is dropped.
            size_t const end = text.find(L';', i);
            i = end == std::wstring::npos ? text.size() : end + 1;
        } else {
            size_t const end = text.find(L';', i);
            p.value = text.substr(i, end == std::wstring::npos ? std::wstring::npos : end - i);
            i = end == std::wstring::npos ? text.size() : end + 1;
        }
        out.push_back(std::move(p));
    }
    return out;
}

std::wstring Trim(std::wstring s)
{
    while (!s.empty() && s.back() == L' ')
        s.pop_back();
    size_t b = 0;
    while (b < s.size() && s[b] == L' ')
        ++b;
    return s.substr(b);
}

// Case and surrounding blanks do not matter: " Pwd " matches, and so does any key containing
// "password", such as "ProxyPassword".
bool IsSecretKey(std::wstring const& key)
{
    std::wstring const k = vexatext::Lower(Trim(key));
    return k == L"pwd" || k.find(L"password") != std::wstring::npos;
}

// A value for an ODBC connection string: in braces when it holds anything
// that would end or split it.
std::wstring OdbcValue(std::wstring const& v)
{
    // A value with outer blanks is braced too, so that they stay part of it. "a;b" becomes "{a;b}"
    // and "a}b" becomes "{a}}b}", which SplitOdbc reads back unchanged.
    if (v.find_first_of(L";{}=") == std::wstring::npos && Trim(v) == v)
        return v;
    std::wstring out = L"{";
    for (wchar_t c : v)
        out += c == L'}' ? std::wstring(L"}}") : std::wstring(1, c);
    return out + L"}";
}

// Every password value of a connection string, its ODBC text included.
std::vector<std::wstring> Secrets(std::wstring const& connectionString)
{
    std::vector<std::wstring> out;
    VexaCatch([&] {
        VexaConnectionString cs(connectionString.c_str());
        for (auto const& item : cs.Items()) {
            if (IsSecretKey(item.first) && !item.second.empty())
                out.push_back(item.second);
            // The value of this key is itself a list of pairs, so its passwords have to be looked
            // for one level deeper.
            if (vexatext::Lower(item.first) == L"connectionstring")
                for (auto const& p : SplitOdbc(item.second))
                    if (IsSecretKey(p.key) && !p.value.empty())
                        out.push_back(p.value);
        }
    });
    return out;
}

} // namespace

OdbcConnection* OdbcConnection::Create()
{
    return new OdbcConnection();
}

OdbcConnection::OdbcConnection() : VexaIConnection(L"Tesmo.ODBC") {}

OdbcConnection::~OdbcConnection()
{
    Close();
}

// ConnectionString wins over the other keys and is passed on unchanged. Otherwise DataSourceName
// "Roads", Username "ann" and Password "a;b" give "DSN=Roads;UID=ann;PWD={a;b}".
std::wstring OdbcConnection::OdbcText(std::wstring const& connectionString)
{
    VexaConnectionString cs(connectionString.c_str());
    // A key that is present but empty is an error and does not fall back to DataSourceName.
    if (wchar_t const* raw = cs.Get(L"ConnectionString")) {
        if (!*raw)
            throw VexaException::Create(L"The ODBC connection string is empty.");
        return raw;
    }
    wchar_t const* dsn = cs.Get(L"DataSourceName");
    if (!dsn || !*dsn)
        throw VexaException::Create(L"The connection string of Tesmo.ODBC needs DataSourceName or ConnectionString.");
    std::wstring text = L"DSN=" + OdbcValue(dsn);
    // An empty user or password is left out and not sent as an empty value.
    if (wchar_t const* user = cs.Get(L"Username"); user && *user)
        text += L";UID=" + OdbcValue(user);
    if (wchar_t const* password = cs.Get(L"Password"); password && *password)
        text += L";PWD=" + OdbcValue(password);
    return text;
}

std::wstring OdbcConnection::Masked() const
{
    return VexaConnectionString::Mask(m_connectionString.c_str());
}

std::wstring OdbcConnection::Sanitize(std::string const& message) const
{
    std::wstring out = vexadata::FromUtf8(message);
    for (auto const& secret : Secrets(m_connectionString))
        for (size_t pos; (pos = out.find(secret)) != std::wstring::npos;)
            out.replace(pos, secret.size(), L"*****");
    return out;
}

// The pointer leads into a member string, so it is good only until that string changes.
wchar_t const* OdbcConnection::GetConnectionString()
{
    return m_dbc ? m_normalised.c_str() : m_connectionString.c_str();
}

VexaConnectionState OdbcConnection::Open()
{
    // A second Open keeps the existing connection and does not read the schema again.
    if (m_dbc)
        return VexaConnectionState_Open;
    std::wstring const text = OdbcText(m_connectionString);
    // Both handles stay in locals until the connection succeeds. If a check throws, they are
    // destroyed in reverse order, the connection before its environment, and the members stay
    // untouched.
    auto env = std::make_unique<OdbcHandle>(SQL_HANDLE_ENV, nullptr);
    // ODBC wants the version set before a connection handle is allocated from the environment.
    env->Check(SQLSetEnvAttr(env->Get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
               L"The ODBC driver manager refuses version 3");
    auto dbc = std::make_unique<OdbcHandle>(SQL_HANDLE_DBC, env->Get());
    // The provider only reads; a driver that knows the hint may open the
    // data source read-only.
    SQLSetConnectAttr(dbc->Get(), SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    std::string const utf8 = vexadata::ToUtf8(text);
    std::vector<SQLCHAR> in(utf8.begin(), utf8.end());
    // SQL_NTS tells the driver to look for the end of the text, so the buffer needs its own zero.
    in.push_back(0);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    SQLRETURN const rc =
        SQLDriverConnect(dbc->Get(), nullptr, in.data(), SQL_NTS, out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    dbc->Check(rc, L"Cannot connect to the ODBC data source (" + Masked() + L")",
               [this](std::string const& m) { return Sanitize(m); });
    // The driver's message (SQL_SUCCESS_WITH_INFO) is not kept: it may hold
    // the full connection text.
    char quote[8] = {};
    SQLSMALLINT quoteLength = 0;
    // ODBC reports a blank when the source has no identifier quote. Then, or when the quote is
    // longer than one character, m_quote keeps its value, initially a double quote; Quote relies
    // on a single character.
    if (Succeeded(SQLGetInfo(dbc->Get(), SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &quoteLength)) &&
        quote[0] != ' ' && quote[0] != 0 && quote[1] == 0)
        m_quote = quote;
    // The handles must be in place before FreshStore runs, since ReadCatalog works on this
    // connection and Dbc throws while m_dbc is null.
    m_env = std::move(env);
    m_dbc = std::move(dbc);
    try {
        m_store = std::make_unique<OdbcStore>(FreshStore());
    } catch (...) {
        // Without this a failed schema read would leave a connection that reports itself open but
        // has no store.
        Close();
        throw;
    }
    m_normalised = VexaConnectionString(m_connectionString.c_str()).ToString();
    return VexaConnectionState_Open;
}

// A configuration takes the place of the catalog entirely; the two are not merged. Each call reads
// again, so the result can differ from Store once the data source has changed.
OdbcStore OdbcConnection::FreshStore()
{
    if (!m_configuration.empty())
        return ReadConfiguration(vexadata::ToUtf8(m_configuration));
    return ReadCatalog(*this);
}

// The connection handle must go before the environment it was allocated from. Repeated calls do no
// harm, as resetting an empty pointer does nothing. References obtained from Store end here.
void OdbcConnection::Close()
{
    m_store.reset();
    m_dbc.reset();
    m_env.reset();
}

VexaConnectionState OdbcConnection::GetConnectionState()
{
    return m_dbc ? VexaConnectionState_Open : VexaConnectionState_Closed;
}

SQLHANDLE OdbcConnection::Dbc() const
{
    if (!m_dbc)
        throw VexaException::Create(L"The connection of Tesmo.ODBC is not open.");
    return m_dbc->Get();
}

OdbcStore const& OdbcConnection::Store() const
{
    if (!m_store)
        throw VexaException::Create(L"The connection of Tesmo.ODBC is not open.");
    return *m_store;
}

std::string OdbcConnection::Quote(std::wstring const& identifier) const
{
    std::string const name = vexadata::ToUtf8(identifier);
    // A zero would cut the SQL text short wherever it is read as a C string.
    if (name.find('\0') != std::string::npos)
        throw VexaException::Create(L"An identifier cannot hold a zero character.");
    std::string out = m_quote;
    for (char c : name) {
        out += c;
        // With the double quote, the name a"b becomes "a""b", so a quote inside the name cannot
        // end the identifier.
        if (std::string(1, c) == m_quote)
            out += c;
    }
    return out + m_quote;
}

VexaICommandCapabilities* OdbcConnection::GetCommandCapabilities()
{
    // These numbers must stay in step with the cases of CreateOdbcCommand.
    return VexaICommandCapabilities::Create({0, 4, 5, 11, 47, 50});
}

VexaICommand* OdbcConnection::CreateCommand(int type)
{
    // Listing data stores is the one command available before Open. While closed, an unknown type
    // is also reported as a closed connection, because this test comes first.
    if (!m_dbc && type != VexaCommandType_ListDataStores)
        throw VexaException::Create(L"The connection of Tesmo.ODBC is not open.");
    VexaICommand* c = CreateOdbcCommand(this, type);
    if (!c)
        throw VexaException::Create(
            (L"The provider Tesmo.ODBC has no command of type " + std::to_wstring(type) + L" (it reads only).")
                .c_str());
    return c;
}

VexaITransaction* OdbcConnection::BeginTransaction()
{
    throw VexaException::Create(L"The provider Tesmo.ODBC reads only; it has no transactions.");
}

} // namespace vexaodbc
