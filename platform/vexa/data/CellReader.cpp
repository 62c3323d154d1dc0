/*
 * Steps through rows that a subclass puts into m_row and converts the current row's cells on
 * request. ReadNext() drives everything: it fetches, applies the residual filter and closes the
 * source when the rows run out. The cell getters go through At(), which checks the index and that
 * a row is current, and report an unsuitable cell through Mismatch(). Pointers returned for
 * strings and geometry refer to storage inside the reader, so callers must copy what they need
 * before moving to the next row.
 */
#include "CellReader.h"

#include "../VexaBLOBValue.h"
#include "../VexaByteArray.h"
#include "../VexaCLOBValue.h"
#include "../VexaClassDefinition.h"
#include "../VexaException.h"
#include "../VexaFilter.h"
#include "../VexaRef.h"
#include "FilterEvaluator.h"
#include "Utf8.h"
#include "WkbCodec.h"

#include <cmath>
#include <cwchar>

namespace vexadata {

namespace {

// Up to this many columns a name is found by comparing it with each (no key
// to copy and hash).
constexpr size_t kSearchedColumns = 8;

} // namespace

// A negative or too large visible count exposes all columns. With 5 columns and visible 3, indexes
// 3 and 4 are hidden: GetPropertyCount() and GetPropertyIndex() leave them out, but the getters
// still accept them.
CellReader::CellReader(std::vector<Column> columns, VexaClassDefinition* classDef, VexaFilter* residual, int visible)
    : m_columns(std::move(columns))
{
    m_visible =
        visible < 0 || visible > static_cast<int>(m_columns.size()) ? static_cast<int>(m_columns.size()) : visible;
    vexaref::Assign(m_class, classDef, nullptr);
    vexaref::Assign(m_residual, residual, nullptr);
    if (m_columns.size() > kSearchedColumns)
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_index.emplace(m_columns[i].name, static_cast<int>(i)); // first wins
    m_vgf.resize(m_columns.size());
    m_vgfReady.assign(m_columns.size(), false);
}

// CloseSource() is not called here: the subclass part is already destroyed, so the call would
// reach only the empty base version. A subclass must free its own source.
CellReader::~CellReader()
{
    vexaref::Drop(m_class);
    vexaref::Drop(m_residual);
}

bool CellReader::ReadNext()
{
    if (m_closed)
        return false;
    for (;;) {
        m_onRow = false;
        // Geometry converted for the previous row must not be served for this one.
        m_vgfReady.assign(m_columns.size(), false);
        if (!FetchRow()) {
            Close();
            return false;
        }
        // A fetched row may be shorter than the column list; the added cells are null, and any
        // index valid for m_columns is then valid for m_row.
        m_row.resize(m_columns.size());
        // Must precede the filter, which is handed this reader, because At() throws while no row
        // is current.
        m_onRow = true;
        if (!m_residual || FilterEvaluator(m_residual).Matches(*this))
            return true;
    }
}

// Resets the flags only; nothing here rewinds the source, so that is left to the subclass.
void CellReader::Reopen()
{
    m_closed = false;
    m_onRow = false;
}

void CellReader::Close()
{
    if (m_closed)
        return;
    // Set before CloseSource(), so the source is closed once per opening even if Close() follows
    // the end of the rows.
    m_closed = true;
    m_onRow = false;
    CloseSource();
}

// Also serves other methods as their range check. The limit is the full column count, not
// m_visible, so hidden columns pass.
wchar_t const* CellReader::GetPropertyName(int index)
{
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        throw VexaException::Create(L"Property index out of range.");
    return m_columns[size_t(index)].name.c_str();
}

int CellReader::GetPropertyIndex(wchar_t const* name)
{
    int const index = FindColumn(name);
    // A failed search gives -1, which is below m_visible and so passes through unchanged.
    return index < m_visible ? index : -1;
}

int CellReader::FindColumn(wchar_t const* name) const
{
    if (!name)
        return -1;
    // Must use the same threshold as the constructor, which leaves m_index empty for 8 columns or
    // fewer. Both paths match case exactly and return the first of duplicate names.
    if (m_columns.size() <= kSearchedColumns) {
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].name.compare(name) == 0)
                return static_cast<int>(i);
        return -1;
    }
    auto it = m_index.find(name);
    return it == m_index.end() ? -1 : it->second;
}

VexaPropertyType CellReader::GetPropertyType(int index)
{
    GetPropertyName(index);
    return m_columns[size_t(index)].propertyType;
}

VexaDataType CellReader::GetDataType(int index)
{
    GetPropertyName(index);
    Column const& c = m_columns[size_t(index)];
    if (c.propertyType != VexaPropertyType_DataProperty)
        throw VexaException::Create((L"Property '" + c.name + L"' is no data property.").c_str());
    // The type of a computed column can therefore change from row to row. Null, text and geometry
    // cells, or no current row, fall back to the declared type.
    if (c.computed && m_onRow) {
        switch (m_row[size_t(index)].kind) {
        case Cell::Int: return VexaDataType_Int64;
        case Cell::Real: return VexaDataType_Double;
        case Cell::Blob: return VexaDataType_BLOB;
        default: break;
        }
    }
    return c.dataType;
}

Cell const& CellReader::At(int index)
{
    GetPropertyName(index);
    if (!m_onRow)
        throw VexaException::Create(L"The reader stands on no row.");
    return m_row[size_t(index)];
}

// Expects an index that At() has already accepted. It never returns, which is why getters can end
// with this call and no return value.
void CellReader::Mismatch(int index, wchar_t const* wanted)
{
    Cell const& c = m_row[size_t(index)];
    if (c.IsNull())
        throw VexaException::Create((L"Property '" + m_columns[size_t(index)].name + L"' is null.").c_str());
    throw VexaException::Create(
        (L"Property '" + m_columns[size_t(index)].name + L"' cannot be read as " + wanted + L".").c_str());
}

bool CellReader::IsNull(int index)
{
    return At(index).IsNull();
}

bool CellReader::GetBoolean(int index)
{
    Cell const& c = At(index);
    if (c.kind == Cell::Int)
        return c.i != 0;
    if (c.kind == Cell::Real)
        return c.d != 0;
    // Only these spellings count; other text, such as yes, ends in Mismatch().
    if (c.kind == Cell::Text) {
        if (c.s == L"1" || c.s == L"true" || c.s == L"TRUE" || c.s == L"True")
            return true;
        if (c.s == L"0" || c.s == L"false" || c.s == L"FALSE" || c.s == L"False")
            return false;
    }
    Mismatch(index, L"a boolean");
}

uint8_t CellReader::GetByte(int index)
{
    // Keeps the low 8 bits: 300 comes back as 44.
    return static_cast<uint8_t>(GetInt64(index));
}

int64_t CellReader::GetInt64(int index)
{
    Cell const& c = At(index);
    if (c.kind == Cell::Int)
        return c.i;
    // The bound lies just under the int64_t limit of about 9.223e18, beyond which the cast would
    // be undefined. Fractions are cut toward zero, so -2.7 gives -2.
    if (c.kind == Cell::Real && std::isfinite(c.d) && std::fabs(c.d) < 9.2e18)
        return static_cast<int64_t>(c.d);
    Mismatch(index, L"an integer");
}

double CellReader::GetDouble(int index)
{
    Cell const& c = At(index);
    if (c.IsNumber())
        return c.AsReal();
    Mismatch(index, L"a number");
}

VexaDateTime CellReader::GetDateTime(int index)
{
    Cell const& c = At(index);
    VexaDateTime v;
    if (c.kind == Cell::Text && ParseDateTime(c.s, v))
        return v;
    Mismatch(index, L"a date-time");
}

wchar_t const* CellReader::GetString(int index)
{
    // Numbers are formatted into the cell's own s, so that the returned pointer outlives this
    // call. kind stays as it was, and the numeric getters keep reading i or d.
    Cell& c = const_cast<Cell&>(At(index));
    if (c.kind == Cell::Text)
        return c.s.c_str();
    if (c.kind == Cell::Int) {
        c.s = std::to_wstring(c.i);
        return c.s.c_str();
    }
    if (c.kind == Cell::Real) {
        wchar_t buf[40];
        // 17 significant digits let any finite double be read back unchanged; 0.1 becomes
        // 0.10000000000000001. The loop below undoes a locale's decimal comma.
        std::swprintf(buf, 40, L"%.17g", c.d);
        for (wchar_t* p = buf; *p; ++p)
            if (*p == L',')
                *p = L'.';
        c.s = buf;
        return c.s.c_str();
    }
    Mismatch(index, L"a string");
}

VexaLOBValue* CellReader::GetLOB(int index)
{
    Cell const& c = At(index);
    if (c.kind != Cell::Blob && c.kind != Cell::Text)
        Mismatch(index, L"a large object");
    VexaByteArray* bytes;
    if (c.kind == Cell::Blob) {
        bytes = VexaByteArray::Create(c.b.data(), static_cast<int>(c.b.size()));
    } else {
        std::string const u = ToUtf8(c.s);
        bytes = VexaByteArray::Create(reinterpret_cast<uint8_t const*>(u.data()), static_cast<int>(u.size()));
    }
    // The declared column type, not the kind of the cell, decides between CLOB and BLOB.
    VexaLOBValue* v = m_columns[size_t(index)].dataType == VexaDataType_CLOB
                          ? static_cast<VexaLOBValue*>(VexaCLOBValue::Create(bytes))
                          : static_cast<VexaLOBValue*>(VexaBLOBValue::Create(bytes));
    bytes->Release();
    return v;
}

uint8_t const* CellReader::GetGeometry(int index, int* count)
{
    Cell const& c = At(index);
    if (c.kind == Cell::Vgf) {
        if (count)
            *count = static_cast<int>(c.b.size());
        return c.b.data();
    }
    if (c.kind != Cell::Wkb)
        Mismatch(index, L"a geometry");
    size_t const i = size_t(index);
    // Converts at most once per row and column; repeated calls return the same buffer. The flag is
    // set last, so a conversion that throws is not taken for a finished one.
    if (!m_vgfReady[i]) {
        m_vgf[i] = IsoWkbToVgf(c.b.data(), c.b.size());
        m_vgfReady[i] = true;
    }
    if (count)
        *count = static_cast<int>(m_vgf[i].size());
    return m_vgf[i].data();
}

VexaClassDefinition* CellReader::GetClassDefinition()
{
    if (!m_class)
        throw VexaException::Create(L"This reader has no class definition.");
    return vexaref::Share(m_class);
}

} // namespace vexadata
