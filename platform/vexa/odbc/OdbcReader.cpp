#include "OdbcReader.h"

#include "../VexaException.h"
#include "../data/Utf8.h"

#include <charconv>
#include <cstring>

namespace vexaodbc {

using vexadata::Cell;

namespace {

// A number of a text column used as an ordinate, read whatever the locale.
bool ParseReal(std::wstring const& text, double& v)
{
    std::string const s = vexadata::ToUtf8(text);
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    auto r = std::from_chars(s.data() + b, s.data() + e, v);
    return b < e && r.ec == std::errc() && r.ptr == s.data() + e;
}

bool Ordinate(Cell const& c, double& v)
{
    if (c.IsNumber()) {
        v = c.AsReal();
        return true;
    }
    return c.kind == Cell::Text && ParseReal(c.s, v);
}

void PutDouble(std::vector<uint8_t>& out, double v)
{
    uint8_t bytes[8];
    std::memcpy(bytes, &v, 8);
    out.insert(out.end(), bytes, bytes + 8);
}

// An ISO WKB point (little-endian), 2D or with Z.
std::vector<uint8_t> WkbPoint(double x, double y, double const* z)
{
    std::vector<uint8_t> out{1};
    uint32_t const type = z ? 1001 : 1;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(type >> (8 * i)));
    PutDouble(out, x);
    PutDouble(out, y);
    if (z)
        PutDouble(out, *z);
    return out;
}

}  // namespace

OdbcReader::OdbcReader(OdbcConnection* conn, std::string const& sql, std::vector<Fetch> fetch,
                       std::vector<Source> sources, std::vector<vexadata::Column> columns, VexaClassDefinition* def,
                       VexaFilter* residual, int visible, std::wstring const& className)
    : CellReader(std::move(columns), def, residual, visible),
      m_conn(VexaPtr<OdbcConnection>::Share(conn)),
      m_fetch(std::move(fetch)),
      m_sources(std::move(sources)),
      m_className(className)
{
    m_stmt = std::make_unique<OdbcHandle>(SQL_HANDLE_STMT, m_conn->Dbc());
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back(0);
    m_stmt->Check(SQLExecDirect(m_stmt->Get(), text.data(), SQL_NTS),
                  L"The class '" + m_className + L"' cannot be read from the ODBC data source",
                  [this](std::string const& m) { return m_conn->Sanitize(m); });
}

OdbcReader::~OdbcReader()
{
    CloseSource();
}

Cell OdbcReader::Get(SQLUSMALLINT column, Fetch fetch)
{
    auto check = [&](SQLRETURN rc) {
        m_stmt->Check(rc, L"A row of the class '" + m_className + L"' cannot be read",
                      [this](std::string const& m) { return m_conn->Sanitize(m); });
    };
    SQLLEN indicator = 0;
    switch (fetch) {
    case Fetch::Integer: {
        SQLBIGINT v = 0;
        check(SQLGetData(m_stmt->Get(), column, SQL_C_SBIGINT, &v, 0, &indicator));
        return indicator == SQL_NULL_DATA ? Cell() : Cell::OfInt(v);
    }
    case Fetch::Real: {
        double v = 0;
        check(SQLGetData(m_stmt->Get(), column, SQL_C_DOUBLE, &v, 0, &indicator));
        return indicator == SQL_NULL_DATA ? Cell() : Cell::OfReal(v);
    }
    case Fetch::Text:
    case Fetch::DateTime:
    case Fetch::Bytes: {
        bool const text = fetch != Fetch::Bytes;
        SQLSMALLINT const type = text ? SQL_C_CHAR : SQL_C_BINARY;
        std::vector<uint8_t> bytes;
        uint8_t buffer[4096];
        // Long values come in parts; a text part ends with a terminator
        // that is no part of the value.
        size_t const room = text ? sizeof buffer - 1 : sizeof buffer;
        for (;;) {
            SQLRETURN const rc = SQLGetData(m_stmt->Get(), column, type, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            check(rc);
            if (indicator == SQL_NULL_DATA)
                return Cell();
            bool const more = indicator == SQL_NO_TOTAL || size_t(indicator) > room;
            bytes.insert(bytes.end(), buffer, buffer + (more ? room : size_t(indicator)));
            if (!more)
                break;
        }
        if (!text)
            return Cell::OfBytes(Cell::Blob, std::move(bytes));
        std::wstring value = vexadata::FromUtf8(reinterpret_cast<char const*>(bytes.data()), bytes.size());
        if (fetch == Fetch::DateTime) {
            ::VexaDateTime dt;
            if (vexadata::ParseDateTime(value, dt))
                value = vexadata::DateTimeText(dt);
        }
        return Cell::OfText(std::move(value));
    }
    }
    return Cell();
}

bool OdbcReader::FetchRow()
{
    if (!m_stmt)
        return false;
    SQLRETURN const rc = SQLFetch(m_stmt->Get());
    if (rc == SQL_NO_DATA)
        return false;
    m_stmt->Check(rc, L"A row of the class '" + m_className + L"' cannot be read",
                  [this](std::string const& m) { return m_conn->Sanitize(m); });
    // Columns are fetched in ascending order, which every driver allows.
    m_raw.resize(m_fetch.size());
    for (size_t i = 0; i < m_fetch.size(); ++i)
        m_raw[i] = Get(static_cast<SQLUSMALLINT>(i + 1), m_fetch[i]);
    m_row.resize(m_columns.size());
    for (size_t i = 0; i < m_sources.size(); ++i) {
        Source const& s = m_sources[i];
        if (s.kind == Source::Column) {
            m_row[i] = m_raw[size_t(s.column)];
        } else if (s.kind == Source::Point) {
            double x = 0, y = 0, z = 0;
            // A row without both ordinates has no point; a missing Z is 0
            // when the others are there.
            bool const hasZ = s.z >= 0;
            if (Ordinate(m_raw[size_t(s.x)], x) && Ordinate(m_raw[size_t(s.y)], y)) {
                if (hasZ && !Ordinate(m_raw[size_t(s.z)], z))
                    z = 0;
                m_row[i] = Cell::OfBytes(Cell::Wkb, WkbPoint(x, y, hasZ ? &z : nullptr));
            } else {
                m_row[i] = Cell();
            }
        } else {
            m_row[i] = Cell();
        }
    }
    return true;
}

void OdbcReader::CloseSource()
{
    m_stmt.reset();
}

}  // namespace vexaodbc
