/*
 * Translates a provider's connection string into a text GDAL can open and holds the resulting
 * read-only handle for the commands. Open calls OpenDataset, which takes the text and the
 * permitted drivers from Target and, when GDAL fails, throws with its last message passed through
 * Sanitize. The handle m_ds doubles as the open or closed state: Dataset and CreateCommand refuse
 * to work without it, except for listing data stores. OpenDataset does not depend on that state
 * and gives a separate handle on each call, which its caller must close.
 */
#include "OgrConnection.h"

#include "../VexaCatch.h"
#include "../VexaConnectionString.h"
#include "../VexaException.h"
#include "../VexaGdal.h"
#include "../VexaICommandCapabilities.h"
#include "../VexaText.h"
#include "../data/Utf8.h"
#include "OgrCommands.h"

#include <cpl_error.h>
#include <gdal.h>

namespace vexaogr {

namespace {

// Collects GDAL's messages on this thread instead of printing them.
class QuietErrors {
public:
    // GDAL keeps error handlers as a stack per thread, so this object must be destroyed on the
    // thread that made it, after handlers pushed later are popped.
    QuietErrors() { CPLPushErrorHandlerEx(Handler, this); }
    ~QuietErrors() { CPLPopErrorHandler(); }
    std::string const& Last() const { return m_last; }

private:
    static void CPL_STDCALL Handler(CPLErr level, CPLErrorNum, char const* msg)
    {
        auto* self = static_cast<QuietErrors*>(CPLGetErrorHandlerUserData());
        // Warnings and debug messages are dropped. A later failure overwrites an earlier one, so
        // Last gives the most recent, or an empty string when there was none.
        if (self && level >= CE_Failure && msg)
            self->m_last = msg;
    }
    std::string m_last;
};

// A libpq connection value: quoted, with quote and backslash escaped.
std::string PgValue(std::wstring const& v)
{
    std::string out = "'";
    for (char c : vexadata::ToUtf8(v)) {
        // Going byte by byte works on UTF-8, as no byte of a multi-byte character equals a quote
        // or backslash. The value o'b becomes 'o\'b'.
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// A value of GDAL's comma-separated MySQL text between double quotes, a
// quote or backslash inside escaped by a backslash: any password, user or
// database name the server takes (",", "=", ";", blanks at either end).
std::string QuotedValue(std::wstring const& v)
{
    std::string out = "\"";
    for (char c : vexadata::ToUtf8(v)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A host or port of that text: refused when it holds a separator.
std::string PlainValue(std::wstring const& v, wchar_t const* what, wchar_t const* forbidden)
{
    // The value is written without quotes, so a comma inside it would begin another option of the
    // text.
    if (v.find_first_of(forbidden) != std::wstring::npos)
        throw VexaException::Create(
            (std::wstring(L"The ") + what + L" holds a character this provider cannot pass on.").c_str());
    return vexadata::ToUtf8(v);
}

// "host[:port]": the port after the last colon, when there is one.
void SplitService(std::wstring const& service, std::wstring& host, std::wstring& port)
{
    // "db1:5433" gives host db1 and port 5433. Without a colon, port stays as the caller passed
    // it; "db1:" gives an empty port, which Target leaves out.
    host = service;
    size_t const colon = service.rfind(L':');
    if (colon != std::wstring::npos) {
        host = service.substr(0, colon);
        port = service.substr(colon + 1);
    }
}

// A zip file is read through the source it holds (the connection keeps
// the zip's own path).
std::string ZipOpened(std::string const& file)
{
    std::string problem;
    // Any text left in problem counts as failure and becomes the exception's message.
    std::string path = vexa::PathToOpen(file, problem);
    if (!problem.empty())
        throw VexaException::Create(vexadata::FromUtf8(problem).c_str());
    return path;
}

} // namespace

OgrConnection* OgrConnection::Create(wchar_t const* provider)
{
    return new OgrConnection(provider);
}

OgrConnection::OgrConnection(wchar_t const* provider) : VexaIConnection(provider) {}

OgrConnection::~OgrConnection()
{
    Close();
}

wchar_t const* OgrConnection::GetConnectionString()
{
    // Open connections report the text normalised by Open, closed ones the string as it was set.
    // The pointer refers to a member string and is valid only until that string changes or the
    // connection is destroyed.
    return m_ds ? m_normalised.c_str() : m_connectionString.c_str();
}

void OgrConnection::Target(std::string& target, std::vector<std::string>& drivers) const
{
    VexaConnectionString cs(m_connectionString.c_str());
    // A missing key reads as an empty string, so absent and empty values are treated alike below.
    auto get = [&](wchar_t const* key) {
        wchar_t const* v = cs.Get(key);
        return std::wstring(v ? v : L"");
    };
    auto need = [&](wchar_t const* key) {
        std::wstring const v = get(key);
        if (v.empty())
            throw VexaException::Create((L"The connection string of " + m_provider + L" needs " + key + L".").c_str());
        return v;
    };
    if (m_provider == L"Tesmo.SHP") {
        target = ZipOpened(vexadata::ToUtf8(need(L"DefaultFileLocation")));
        drivers = {"ESRI Shapefile"};
    } else if (m_provider == L"Tesmo.OGR") {
        // DataSource wins over File. When both are empty, the exception names File, as that is the
        // key passed to need.
        std::wstring v = get(L"DataSource");
        if (v.empty())
            v = need(L"File");
        target = ZipOpened(vexadata::ToUtf8(v));
    } else if (m_provider == L"Tesmo.WFS") {
        target = "WFS:" + vexadata::ToUtf8(need(L"FeatureServer"));
        drivers = {"WFS"};
    } else if (m_provider == L"Tesmo.PostgreSQL" || m_provider == L"Tesmo.PostGIS") {
        std::wstring const service = need(L"Service");
        std::wstring host, port;
        SplitService(service, host, port);
        target = "PG:host=" + PgValue(host);
        if (!port.empty())
            target += " port=" + PgValue(port);
        // Without a DataStore the connection goes to the database postgres, so a server can be
        // reached, and its databases listed, before one is chosen.
        std::wstring const db = get(L"DataStore");
        target += " dbname=" + PgValue(db.empty() ? L"postgres" : db);
        // An empty user name or password is left out of the text, which leaves libpq to apply its
        // own defaults.
        if (!get(L"Username").empty())
            target += " user=" + PgValue(get(L"Username"));
        if (!get(L"Password").empty())
            target += " password=" + PgValue(get(L"Password"));
        drivers = {"PostgreSQL"};
    } else if (m_provider == L"Tesmo.MySQL") {
        std::wstring const service = need(L"Service");
        std::wstring host, port;
        SplitService(service, host, port);
        // Service "db1:3307", DataStore "gis" and Username "u" give
        // MYSQL:"gis",host=db1,port=3307,user="u". An empty DataStore falls back to the database
        // mysql.
        target = "MYSQL:" + QuotedValue(get(L"DataStore").empty() ? L"mysql" : get(L"DataStore")) +
                 ",host=" + PlainValue(host, L"service", L",=\"");
        if (!port.empty())
            target += ",port=" + PlainValue(port, L"service", L",=\"");
        if (!get(L"Username").empty())
            target += ",user=" + QuotedValue(get(L"Username"));
        if (!get(L"Password").empty())
            target += ",password=" + QuotedValue(get(L"Password"));
        drivers = {"MySQL"};
    } else {
        throw VexaException::Create((L"The provider '" + m_provider + L"' is not served over GDAL.").c_str());
    }
}

std::wstring OgrConnection::Sanitize(std::string const& message) const
{
    std::wstring out = vexadata::FromUtf8(message);
    VexaCatch([&] {
        VexaConnectionString cs(m_connectionString.c_str());
        for (auto const& item : cs.Items()) {
            // Any key containing "password", in whatever case, is masked. Empty values are skipped
            // because an empty search text is found at every position.
            if (vexatext::Lower(item.first).find(L"password") == std::wstring::npos || item.second.empty())
                continue;
            // GDAL may echo the value as it was handed over: escaped between
            // quotes (QuotedValue).
            std::string const quoted = QuotedValue(item.second);
            // The outer quotes are cut off, since the message may show the value without them:
            // pa"s is quoted as "pa\"s" and searched for as pa\"s.
            std::wstring const escaped = vexadata::FromUtf8(quoted.substr(1, quoted.size() - 2));
            for (std::wstring const& form : {escaped, item.second})
                for (size_t pos; (pos = out.find(form)) != std::wstring::npos;)
                    out.replace(pos, form.size(), L"*****");
        }
    });
    return out;
}

GDALDatasetH OgrConnection::OpenDataset()
{
    vexa::RegisterGdalDrivers();
    std::string target;
    std::vector<std::string> drivers;
    Target(target, drivers);
    std::vector<char const*> allowed;
    for (auto const& d : drivers)
        allowed.push_back(d.c_str());
    // GDALOpenEx expects a null-terminated list. The pointers refer to the strings in drivers,
    // which must stay unchanged until the call returns.
    allowed.push_back(nullptr);
    // Installed before the open and kept to the end of the function, so the failure text is still
    // there when the exception is built.
    QuietErrors errors;
    GDALDatasetH ds = GDALOpenEx(target.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                 drivers.empty() ? nullptr : allowed.data(), nullptr, nullptr);
    if (!ds) {
        std::wstring msg = L"Cannot open the data source of " + m_provider + L" (" +
                           VexaConnectionString::Mask(m_connectionString.c_str()) + L")";
        if (!errors.Last().empty())
            msg += L": " + Sanitize(errors.Last());
        throw VexaException::Create((msg + L".").c_str());
    }
    return ds;
}

VexaConnectionState OgrConnection::Open()
{
    // A second Open keeps the existing handle; replacing it would leak it and break commands that
    // use its layers.
    if (m_ds)
        return VexaConnectionState_Open;
    // If this throws, m_ds is still null and the connection remains closed.
    m_ds = OpenDataset();
    m_normalised = VexaConnectionString(m_connectionString.c_str()).ToString();
    return VexaConnectionState_Open;
}

void OgrConnection::Close()
{
    // Repeated calls do nothing, as the handle is cleared after closing; the destructor relies on
    // this when Close has already run.
    if (m_ds)
        GDALClose(m_ds);
    m_ds = nullptr;
}

VexaConnectionState OgrConnection::GetConnectionState()
{
    return m_ds ? VexaConnectionState_Open : VexaConnectionState_Closed;
}

GDALDatasetH OgrConnection::Dataset()
{
    if (!m_ds)
        throw VexaException::Create((L"The connection of " + m_provider + L" is not open.").c_str());
    return m_ds;
}

VexaICommandCapabilities* OgrConnection::GetCommandCapabilities()
{
    return VexaICommandCapabilities::Create({VexaCommandType_Select, VexaCommandType_DescribeSchema,
                                             VexaCommandType_GetSpatialContexts, VexaCommandType_SelectAggregates,
                                             VexaCommandType_ListDataStores});
}

VexaICommand* OgrConnection::CreateCommand(int type)
{
    // Listing data stores is allowed on a closed connection because that command opens a handle of
    // its own through OpenDataset.
    if (!m_ds && type != VexaCommandType_ListDataStores)
        throw VexaException::Create((L"The connection of " + m_provider + L" is not open.").c_str());
    VexaICommand* c = CreateOgrCommand(this, type);
    if (!c)
        throw VexaException::Create(
            (L"The provider " + m_provider + L" has no command of type " + std::to_wstring(type) + L" (it reads only).")
                .c_str());
    return c;
}

VexaITransaction* OgrConnection::BeginTransaction()
{
    throw VexaException::Create((L"The provider " + m_provider + L" reads only; it has no transactions.").c_str());
}

} // namespace vexaogr
