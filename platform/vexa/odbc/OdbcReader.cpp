/*
 * Reads a class of the data source row by row as typed cells. Open resolves the class to its table
 * and plans which statement columns to select and how each reader column is made from them; the
 * constructor then runs the SELECT. FetchRow gets the raw statement columns through Get and builds
 * the row, composing points out of ordinate columns. The indexes in m_sources point into m_fetch
 * and m_raw, so these must keep the order of the SELECT list. The filter is not part of the SQL;
 * it goes to the CellReader base.
 */
#include "OdbcReader.h"

#include "../VexaComputedIdentifier.h"
#include "../VexaDataPropertyDefinition.h"
#include "../VexaException.h"
#include "../VexaIdentifier.h"
#include "../VexaIdentifierCollection.h"
#include "../VexaPropertyDefinitionCollection.h"
#include "../data/Utf8.h"
#include "OdbcStore.h"

#include <charconv>
#include <cstring>
#include <map>

namespace vexaodbc {

using vexadata::Cell;

namespace {

// A number of a text column used as an ordinate, read whatever the locale.
bool ParseReal(std::wstring const& text, double& v)
{
    // Blanks around the number are dropped, since fixed-width columns pad with them, and the rest
    // must parse as a whole: " 12.5 " gives 12.5, but "12,5" stops at the comma and is refused,
    // with v already set to 12.
    std::string const s = vexadata::ToUtf8(text);
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    auto r = std::from_chars(s.data() + b, s.data() + e, v);
    return b < e && r.ec == std::errc() && r.ptr == s.data() + e;
}

// Numeric text counts too, because a column that a text property used first is fetched as text
// even when it also serves as an ordinate.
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
    // 1001 is the ISO code of a point with Z. The low byte goes first, so 1001 (0x3E9) is written
    // as E9 03 00 00. The whole point takes 21 bytes, or 29 with Z.
    uint32_t const type = z ? 1001 : 1;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(type >> (8 * i)));
    PutDouble(out, x);
    PutDouble(out, y);
    if (z)
        PutDouble(out, *z);
    return out;
}

OdbcReader::Fetch FetchOf(VexaDataType type)
{
    switch (type) {
    case VexaDataType_Boolean:
    case VexaDataType_Byte:
    case VexaDataType_Int16:
    case VexaDataType_Int32:
    case VexaDataType_Int64: return OdbcReader::Fetch::Integer;
    case VexaDataType_Decimal:
    case VexaDataType_Double:
    case VexaDataType_Single: return OdbcReader::Fetch::Real;
    case VexaDataType_DateTime: return OdbcReader::Fetch::DateTime;
    case VexaDataType_BLOB: return OdbcReader::Fetch::Bytes;
    default: return OdbcReader::Fetch::Text;
    }
}

} // namespace

OdbcReader* OdbcReader::Open(OdbcConnection* conn, std::wstring const& className, VexaFilter* filter,
                             VexaIdentifierCollection* properties)
{
    ClassSource const src = ResolveClass(conn->Store(), className);
    VexaPtr<VexaPropertyDefinitionCollection> props(src.definition->GetProperties());

    std::vector<vexadata::Column> columns;
    std::vector<int> order; // property index of each reader column
    // Adds a reader column and notes its property index in order, since requested properties may
    // come in any sequence and appear a second time among the rest.
    auto add = [&](int i) {
        VexaPtr<VexaPropertyDefinition> p(props->GetItem(i));
        vexadata::Column c;
        c.name = p->GetName();
        c.propertyType = p->GetPropertyType();
        if (auto* d = dynamic_cast<VexaDataPropertyDefinition*>(p.get()))
            c.dataType = d->GetDataType();
        columns.push_back(c);
        order.push_back(i);
    };
    int const requested = properties ? properties->GetCount() : 0;
    for (int i = 0; i < requested; ++i) {
        VexaPtr<VexaIdentifier> id(properties->GetItem(i));
        int found = -1;
        for (int p = 0; p < props->GetCount() && found < 0; ++p) {
            VexaPtr<VexaPropertyDefinition> def(props->GetItem(p));
            if (std::wstring(def->GetName()) == id->GetName())
                found = p;
        }
        // A computed identifier is refused even when its name matches a property. Names must match
        // exactly, including case.
        if (found < 0 || dynamic_cast<VexaComputedIdentifier*>(id.get()))
            throw VexaException::Create((L"The class '" + std::wstring(src.definition->GetName()) +
                                         L"' has no property '" + std::wstring(id->GetName()) + L"'.")
                                            .c_str());
        add(found);
    }
    // With 2 of 5 properties requested, columns ends up with 7 entries and visible is 2. With a
    // null or empty list it has just the 5, all visible.
    int const visible = requested ? requested : props->GetCount();
    // The other properties follow, read for the filter only.
    for (int i = 0; i < props->GetCount(); ++i)
        add(i);

    std::vector<OdbcReader::Fetch> fetch;
    std::map<std::wstring, int> index;
    std::string list;
    // Gives the index of a statement column and puts it into the SELECT list on first use. A
    // column needed several times is selected once, and its first use decides how it is fetched.
    auto sqlColumn = [&](std::wstring const& name, OdbcReader::Fetch f) {
        auto it = index.find(name);
        if (it != index.end())
            return it->second;
        if (!list.empty())
            list += ", ";
        list += conn->Quote(name);
        fetch.push_back(f);
        index[name] = static_cast<int>(fetch.size()) - 1;
        return static_cast<int>(fetch.size()) - 1;
    };
    std::vector<OdbcReader::Source> sources;
    for (size_t i = 0; i < columns.size(); ++i) {
        // ResolveClass fills src.properties with one entry for each class property in the same
        // order, so the property index finds the source.
        PropertySource const& ps = src.properties[size_t(order[i])];
        OdbcReader::Source s;
        if (ps.kind == PropertySource::Column) {
            s.kind = OdbcReader::Source::Column;
            s.column = sqlColumn(ps.column, FetchOf(columns[i].dataType));
        } else if (ps.kind == PropertySource::Ordinates) {
            s.kind = OdbcReader::Source::Point;
            s.x = sqlColumn(ps.x, OdbcReader::Fetch::Real);
            s.y = sqlColumn(ps.y, OdbcReader::Fetch::Real);
            if (!ps.z.empty())
                s.z = sqlColumn(ps.z, OdbcReader::Fetch::Real);
        }
        // A property that is neither a column nor ordinates keeps the Null source and reads as
        // null. It is still added, to keep sources in step with columns.
        sources.push_back(s);
    }
    std::string table = conn->Quote(src.table);
    if (!src.owner.empty())
        table = conn->Quote(src.owner) + "." + table;
    // When no property needs a statement column, the constant 1 is selected so that the rows can
    // still be stepped through.
    std::string const sql = "SELECT " + (list.empty() ? std::string("1") : list) + " FROM " + table;
    return new OdbcReader(conn, sql, std::move(fetch), std::move(sources), std::move(columns), src.definition.get(),
                          filter, visible, src.definition->GetName());
}

OdbcReader::OdbcReader(OdbcConnection* conn, std::string const& sql, std::vector<Fetch> fetch,
                       std::vector<Source> sources, std::vector<vexadata::Column> columns, VexaClassDefinition* def,
                       VexaFilter* residual, int visible, std::wstring const& className)
    : CellReader(std::move(columns), def, residual, visible)
    , m_conn(VexaPtr<OdbcConnection>::Share(conn))
    , m_fetch(std::move(fetch))
    , m_sources(std::move(sources))
    , m_className(className)
{
    m_stmt = std::make_unique<OdbcHandle>(SQL_HANDLE_STMT, m_conn->Dbc());
    // SQLExecDirect takes a writable text, hence the copy with its terminator. If the statement
    // fails, the throw still frees it, because m_stmt is already a complete member.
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

// Reads one column of the current row, numbered from 1. A null gives an empty cell whatever the
// fetch kind.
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
            // The indicator tells how much was left before this call. A text of 10000 bytes
            // reports 10000, 5905 and 1810, so parts of 4095, 4095 and 1810 bytes are appended.
            // SQL_NO_TOTAL means the driver does not know the rest, so the full part is taken and
            // the next one asked for.
            bool const more = indicator == SQL_NO_TOTAL || size_t(indicator) > room;
            bytes.insert(bytes.end(), buffer, buffer + (more ? room : size_t(indicator)));
            if (!more)
                break;
        }
        if (!text)
            return Cell::OfBytes(Cell::Blob, std::move(bytes));
        std::wstring value = vexadata::FromUtf8(reinterpret_cast<char const*>(bytes.data()), bytes.size());
        // A value that parses as a date is rewritten in the one form of DateTimeText; other text
        // stays as the driver gave it.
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
    // CloseSource has freed the statement, so there are no more rows.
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
                // A failed parse may already have stored a leading number, as "12,5" stores 12, so
                // Z is set back to 0.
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

} // namespace vexaodbc
