/*
 * Turns the JSON text of features back into rows. ParseFile and ParseDiffLine choose the row
 * object and the kind of change, then hand this object to the JSON parser, whose events drive a
 * stack of states: document, row, geometry object, array inside a geometry. Values directly inside
 * a row go to the column that m_column points at, while those inside an object go to m_geometry,
 * whose bytes EndObject stores in the row. When a row's array ends, ReportRow passes the row on,
 * and the same row object is filled again for the next feature.
 */
#include "JsonFeatureReader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "ColumnDef.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "GeometryExtent.h"
#include "IDiffFeatureCallback.h"
#include "JsonText.h"
#include "Row.h"
#include "StringConvert.h"
#include "StringUtils.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"

namespace zyl {

namespace {

// Two digits make one byte, high digit first: "0A" gives 0 * 16 + 10 = 10. On false, bytes may
// hold part of the result.
bool DecodeHex(const char* text, size_t length, std::vector<unsigned char>& bytes)
{
    if (length % 2 != 0)
        return false;
    bytes.resize(length / 2);
    for (size_t i = 0; i < length; i += 2) {
        const int hi = StringUtils::HexDigit(text[i]);
        const int lo = StringUtils::HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i / 2] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

bool IsRealType(int type)
{
    return type == vexa::ColumnDef::Double || type == vexa::ColumnDef::Single || type == vexa::ColumnDef::Decimal;
}

// The reals that JSON has no number for, as the writer spells them.
bool SpecialReal(const char* text, double& value)
{
    if (std::strcmp(text, "NaN") == 0)
        value = std::numeric_limits<double>::quiet_NaN();
    else if (std::strcmp(text, "Infinity") == 0)
        value = std::numeric_limits<double>::infinity();
    else if (std::strcmp(text, "-Infinity") == 0)
        value = -std::numeric_limits<double>::infinity();
    else
        return false;
    return true;
}

} // namespace

JsonFeatureReader::JsonFeatureReader(const vexa::TableDef& def, IDiffFeatureCallback* callback, vexa::Database* db,
                                     const vexa::TableDef* addedDef)
    : m_callback(callback)
{
    m_oldRow = new vexa::Row(&def);
    if (addedDef)
        m_newRow = new vexa::Row(addedDef);
    m_currentRow = m_oldRow;
    // The table is looked up only when there is no callback. If the database has no table of that
    // name, m_table stays null and ReportRow drops the rows.
    if (!callback && db) {
        int index = db->Def().IndexOf(def.Name());
        if (index >= 0)
            m_table = &(*db)[index];
    }
    m_states.reserve(8);
}

JsonFeatureReader::~JsonFeatureReader()
{
    delete m_newRow;
    delete m_oldRow;
}

void JsonFeatureReader::SetCommandMode(int mode, bool freshId)
{
    m_commandMode = mode;
    m_freshId = freshId;
}

void JsonFeatureReader::Reset()
{
    m_states.clear();
    m_column = 0;
}

// Type of the column that the next value belongs to. Values past the last column give Unset, which
// tells the Process methods to store nothing but still count the value.
int JsonFeatureReader::ColumnType() const
{
    const vexa::TableDef& def = m_currentRow->Def();
    if (m_column < 0 || m_column >= def.ColumnCount())
        return vexa::ColumnDef::Unset;
    return def[m_column].Type();
}

bool JsonFeatureReader::ParseDiffLine(const char* line)
{
    if (!line)
        return true;
    const char* p = line;
    for (; *p && *p != '['; ++p) {
        if (*p == '-') {
            SetCommandMode(RowRemoved, false);
            m_currentRow = m_oldRow;
        } else if (*p == '+') {
            SetCommandMode(RowAdded, false);
            m_currentRow = m_newRow ? m_newRow : m_oldRow;
        }
    }
    if (*p != '[' || p[1] == '\0')
        return true; // "," and "]" lines, and the first line of a file
    Reset();
    // With InDocument already on the stack, the line's own "[" starts a row instead of a document.
    // For "+[17,null]" the row gets 17 in column 0 and null in column 1, and its "]" reports it.
    BeginArray(); // the document level that the line lacks
    bool ok = ParseJsonString(p, this) == 0;
    if (ok)
        EndArray();
    // A failed parse leaves states on the stack, which would make the next text start in the
    // middle of a row.
    Reset();
    return ok;
}

bool JsonFeatureReader::ParseFile(FILE* stream)
{
    Reset();
    SetCommandMode(RowAdded, false);
    m_currentRow = m_newRow ? m_newRow : m_oldRow;
    bool ok = ParseJsonStream(stream, this) == 0;
    Reset();
    return ok;
}

void JsonFeatureReader::ReportRow()
{
    if (m_callback) {
        m_callback->OnFeature(m_commandMode, *m_currentRow);
        return;
    }
    if (!m_table)
        return;
    if (m_commandMode == RowAdded) {
        if (m_table->Insert(*m_currentRow, nullptr, m_freshId))
            ++m_inserted;
        else
            ++m_refused;
    } else if (m_commandMode == RowRemoved) {
        // A removed row is matched by its ID alone; the other values of the line play no part.
        if (!m_table->Delete(m_currentRow->ID()))
            ++m_refused;
    }
}

void JsonFeatureReader::BeginArray()
{
    if (m_states.empty()) {
        m_states.push_back(InDocument);
        // The region is cleared here and not in Reset, so GetAffectedRegion still answers after
        // the parse has ended.
        m_affectedRegion.SetEmpty();
        m_regionSet = false;
        return;
    }
    switch (m_states.back()) {
    case InDocument:
        m_states.push_back(InRow);
        m_column = 0;
        // The same row object served the feature before, so its values must go; otherwise a
        // shorter array would show old values in its missing columns.
        m_currentRow->Invalidate();
        break;
    case InGeometry:
    case InGeometryArray:
        m_states.push_back(InGeometryArray);
        m_geometry.BeginArray();
        break;
    case InRow:
        // An array as a value: not of this format. Keep the nesting and
        // store nothing for it.
        m_states.push_back(InGeometryArray);
        break;
    }
}

void JsonFeatureReader::EndArray()
{
    if (m_states.empty())
        return;
    FeatureReaderState top = m_states.back();
    m_states.pop_back();
    if (top == InRow) {
        ReportRow();
        m_column = 0;
    } else if (top == InGeometryArray) {
        if (InGeometryTop())
            m_geometry.EndArray();
        else if (InRowTop())
            ++m_column; // the stray array took the place of one value
    }
}

void JsonFeatureReader::BeginObject()
{
    m_states.push_back(InGeometry);
    m_geometry.BeginObject();
}

void JsonFeatureReader::EndObject()
{
    m_geometry.EndObject();
    if (!m_states.empty())
        m_states.pop_back();
    if (!InRowTop())
        return;
    // An object in a column of another type is dropped, yet it takes up its place so that later
    // values keep their columns.
    if (ColumnType() == vexa::ColumnDef::Geometry) {
        vexa::Value& value = m_currentRow->Get(m_column);
        int length = m_geometry.Length();
        if (length > 0) {
            if (!m_regionSet) {
                DBounds box;
                GetGeometryExtent(m_geometry.Bytes(), length, box);
                m_affectedRegion.Unite(box);
                m_regionSet = true;
            }
            value.Reset(m_geometry.Bytes(), length, true);
        } else {
            // A geometry that did not decode has length 0 and is stored in the same way as a JSON
            // null.
            value.Reset();
        }
    }
    ++m_column;
}

void JsonFeatureReader::ProcessInteger(int64_t v)
{
    if (InRowTop()) {
        if (ColumnType() != vexa::ColumnDef::Unset)
            m_currentRow->Get(m_column).Reset(v);
        ++m_column;
    } else if (InGeometryTop()) {
        m_geometry.ProcessInteger(v);
    }
}

void JsonFeatureReader::ProcessFloat(double v)
{
    if (InRowTop()) {
        if (ColumnType() != vexa::ColumnDef::Unset)
            m_currentRow->Get(m_column).Reset(v);
        ++m_column;
    } else if (InGeometryTop()) {
        m_geometry.ProcessFloat(v);
    }
}

void JsonFeatureReader::ProcessNull()
{
    if (InRowTop()) {
        if (ColumnType() != vexa::ColumnDef::Unset)
            m_currentRow->Get(m_column).Reset();
        ++m_column;
    } else if (InGeometryTop()) {
        m_geometry.ProcessNull();
    }
}

void JsonFeatureReader::ProcessBool(bool v)
{
    if (InRowTop()) {
        if (ColumnType() != vexa::ColumnDef::Unset)
            m_currentRow->Get(m_column).Reset(v);
        ++m_column;
    } else if (InGeometryTop()) {
        m_geometry.ProcessBool(v);
    }
}

// Strings carry three kinds of value, told apart by the column's type: hexadecimal in a BLOB
// column, a special real in a real column, and plain text for the rest. A text that fails its
// decoding falls through to the last branch and is kept as text.
void JsonFeatureReader::ProcessString(const char* text)
{
    if (InGeometryTop()) {
        m_geometry.ProcessString(text);
        return;
    }
    if (!InRowTop())
        return;
    const int type = ColumnType();
    if (type != vexa::ColumnDef::Unset) {
        vexa::Value& value = m_currentRow->Get(m_column);
        std::vector<unsigned char> bytes;
        double real;
        // data() of an empty vector may be null, so an empty blob is passed with the address of
        // this byte and length 0.
        static const unsigned char kNoBytes = 0;
        if (type == vexa::ColumnDef::BLOB && DecodeHex(text, std::strlen(text), bytes))
            value.Reset(bytes.empty() ? &kNoBytes : bytes.data(), static_cast<int>(bytes.size()), true);
        else if (IsRealType(type) && SpecialReal(text, real))
            value.Reset(real);
        else
            value.Reset(A2W_SLOW(text).c_str(), true);
    }
    ++m_column;
}

void JsonFeatureReader::ProcessKey(const char* key)
{
    if (!m_states.empty() && m_states.back() == InGeometry)
        m_geometry.ProcessKey(key);
}

} // namespace zyl
