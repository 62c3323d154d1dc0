/*
 * Reads and writes the rows of one feature class through the commands of a Vexa connection. A
 * query goes through RunQuery: InitSelect readies the reused select command, the query's own step
 * sets its filter, and Execute opens the reader that Next advances. There is one current row;
 * ConvertValue fills its values, at once for a list of desired fields and otherwise on demand
 * through FetchCurrentValue. Insert and Update share one set of value objects, filled from the row
 * and cleared again after the command has run. Between BeginWrite and CommitWrite the insert and
 * update commands are kept for reuse; outside such a batch each write lets its command go.
 */
#include "TableVexa.h"

#include "DateTimeText.h"
#include "ReportError.h"
#include "Row.h"
#include "TableDef.h"

#include "VexaBLOBValue.h"
#include "VexaBinaryLogicalOperator.h"
#include "VexaBooleanValue.h"
#include "VexaByteArray.h"
#include "VexaByteValue.h"
#include "VexaCatch.h"
#include "VexaCLOBValue.h"
#include "VexaComparisonCondition.h"
#include "VexaComputedIdentifier.h"
#include "VexaDateTimeValue.h"
#include "VexaDecimalValue.h"
#include "VexaDoubleValue.h"
#include "VexaException.h"
#include "VexaExpression.h"
#include "VexaFilter.h"
#include "VexaGeometryValue.h"
#include "VexaICommandCapabilities.h"
#include "VexaIConnection.h"
#include "VexaIDelete.h"
#include "VexaIExtendedSelect.h"
#include "VexaIFeatureReader.h"
#include "VexaIInsert.h"
#include "VexaISelectAggregates.h"
#include "VexaIUpdate.h"
#include "VexaIdentifier.h"
#include "VexaIdentifierCollection.h"
#include "VexaInt16Value.h"
#include "VexaInt32Value.h"
#include "VexaInt64Value.h"
#include "VexaLOBValue.h"
#include "VexaPropertyValue.h"
#include "VexaPropertyValueCollection.h"
#include "VexaCreateCommand.h"
#include "VexaPtr.h"
#include "VexaSingleValue.h"
#include "VexaSpatialCondition.h"
#include "VexaStringValue.h"
#include "Vgf.h"
#include "VgfByteWriter.h"
#include "VgfError.h"

#include <cfloat>
#include <cstring>
#include <string>

namespace vexa {

namespace {

// Runs a write or statistics step of the layer; on failure reports the
// message and gives false.
template <class Op>
bool Reported(Op&& op)
{
    // Results leave op through captured variables, which may be half done when the step throws.
    // Update and Delete therefore give -1 on false, whatever was captured.
    std::wstring message;
    if (VexaCatch(std::forward<Op>(op), message))
        return true;
    ReportError(message.c_str());
    return false;
}

// The answer decides which select command InitSelect creates, and with it whether Query can sort:
// without the extended select an orderBy is passed over. A connection that gives no capabilities
// counts as not supporting it.
bool SupportsExtendedSelect(VexaIConnection* connection)
{
    VexaPtr<VexaICommandCapabilities> caps(connection->GetCommandCapabilities());
    return caps && caps->SupportsCommand(53);
}

// A new, null value of the layer's value class for a column's data type;
// null for columns of no data type.
VexaLiteralValue* EmptyValueFor(ColumnDef::DataType type)
{
    // The class chosen here must agree with the casts in SetFromValue, which are unchecked; a new
    // data type needs a case in both. The caller owns the value.
    switch (type) {
    case ColumnDef::Geometry: return VexaGeometryValue::Create();
    case ColumnDef::Boolean: return VexaBooleanValue::Create();
    case ColumnDef::Byte: return VexaByteValue::Create();
    case ColumnDef::DateTime: return VexaDateTimeValue::Create();
    case ColumnDef::Decimal: return VexaDecimalValue::Create();
    case ColumnDef::Double: return VexaDoubleValue::Create();
    case ColumnDef::Int16: return VexaInt16Value::Create();
    case ColumnDef::Int32: return VexaInt32Value::Create();
    case ColumnDef::Int64: return VexaInt64Value::Create();
    case ColumnDef::Single: return VexaSingleValue::Create();
    case ColumnDef::String: return VexaStringValue::Create();
    case ColumnDef::BLOB: return VexaBLOBValue::Create();
    case ColumnDef::CLOB: return VexaCLOBValue::Create();
    default: return nullptr;
    }
}

// The low three bits of the type tell the kind of value, so the other bits are masked off first. A
// blob of length 0 counts as none, and SetFromValue then stores null.
bool HasBlob(Value const& v)
{
    return (v.Type() & 7) == Value::TypeBlob && v.BlobLen() > 0 && v.AsBlob();
}

// Sets a layer value from a row value (not undefined, not null) per the
// column's data type.
void SetFromValue(VexaLiteralValue* target, ColumnDef::DataType type, Value const& v)
{
    // The target must be of the class that EmptyValueFor makes for the same type. Integers are
    // cast to the column's width: for a Byte column 300 becomes 44, its low 8 bits.
    switch (type) {
    case ColumnDef::Geometry:
        if (HasBlob(v)) {
            VexaPtr<VexaByteArray> bytes(VexaByteArray::Create(v.AsBlob(), v.BlobLen()));
            static_cast<VexaGeometryValue*>(target)->SetGeometry(bytes.get());
        } else {
            target->SetNull();
        }
        return;
    case ColumnDef::Boolean: static_cast<VexaBooleanValue*>(target)->SetBoolean(v.AsBool()); return;
    case ColumnDef::Byte: static_cast<VexaByteValue*>(target)->SetByte(static_cast<uint8_t>(v.AsInt())); return;
    // Dates travel through rows as text. Text that does not parse is stored as null and does not
    // fail the write.
    case ColumnDef::DateTime: {
        VexaDateTime dt;
        wchar_t const* text = v.AsString();
        if (text && TextToDateTime(dt, text))
            static_cast<VexaDateTimeValue*>(target)->SetDateTime(dt);
        else
            target->SetNull();
        return;
    }
    case ColumnDef::Decimal: static_cast<VexaDecimalValue*>(target)->SetDecimal(v.AsReal()); return;
    case ColumnDef::Double: static_cast<VexaDoubleValue*>(target)->SetDouble(v.AsReal()); return;
    case ColumnDef::Int16: static_cast<VexaInt16Value*>(target)->SetInt16(static_cast<int16_t>(v.AsInt())); return;
    case ColumnDef::Int32: static_cast<VexaInt32Value*>(target)->SetInt32(static_cast<int32_t>(v.AsInt())); return;
    case ColumnDef::Int64: static_cast<VexaInt64Value*>(target)->SetInt64(v.AsInt()); return;
    case ColumnDef::Single: static_cast<VexaSingleValue*>(target)->SetSingle(static_cast<float>(v.AsReal())); return;
    case ColumnDef::String: static_cast<VexaStringValue*>(target)->SetString(v.AsString()); return;
    // Both classes are filled through their common base, so one branch serves the two.
    case ColumnDef::BLOB:
    case ColumnDef::CLOB:
        if (HasBlob(v)) {
            VexaPtr<VexaByteArray> bytes(VexaByteArray::Create(v.AsBlob(), v.BlobLen()));
            static_cast<VexaLOBValue*>(target)->SetData(bytes.get());
        } else {
            target->SetNull();
        }
        return;
    default: target->SetNull(); return;
    }
}

// The 96-byte VGF polygon of a box: (minX, minY), (maxX, minY), (maxX,
// maxY), (minX, maxY), (minX, minY).
VexaByteArray* BoxPolygon(double const* box)
{
    // Four 32-bit integers make 16 bytes and ten doubles 80, together the 96. The 5 must match the
    // number of points below, where the first corner comes again at the end to close the ring. The
    // caller owns the array.
    vgf::ByteWriter w;
    w.I32(VexaGeometryType_Polygon);
    w.I32(VexaDimensionality_XY);
    w.I32(1);
    w.I32(5);
    double const points[10] = {box[0], box[1], box[2], box[1], box[2], box[3], box[0], box[3], box[0], box[1]};
    w.F64s(points, 10);
    return VexaByteArray::Create(w.bytes.data(), static_cast<int>(w.bytes.size()));
}

// The value goes out as a 64-bit integer whatever the column's type, unlike in GetIdFilter, which
// matches it to the ID column. The caller owns the condition.
VexaComparisonCondition* Compare(wchar_t const* column, VexaComparisonOperations op, int64_t v)
{
    VexaPtr<VexaIdentifier> id(VexaIdentifier::CreateName(column));
    VexaPtr<VexaInt64Value> value(VexaInt64Value::Create(v));
    return VexaComparisonCondition::Create(id.get(), op, value.get());
}

// Makes a name fit for an expression that is parsed from text, as in the Count and SpatialExtents
// calls below. Inner quotes are doubled: a"b becomes "a""b", so the name cannot end early.
std::wstring QuotedName(wchar_t const* name)
{
    std::wstring out = L"\"";
    for (wchar_t const* c = name; *c; ++c) {
        if (*c == L'"')
            out += L'"';
        out += *c;
    }
    return out + L"\"";
}

} // namespace

// With readByName, ConvertValue looks up each property by its name; without it, InitSelect sends
// an explicit list and remembers the positions. The row is tied to this table and starts invalid,
// so its values come through FetchCurrentValue when they are asked for.
TableVexa::TableVexa(VexaIConnection* connection, TableDef const* def, bool readByName)
    : m_byName(readByName)
    , m_connection(VexaPtr<VexaIConnection>::Share(connection))
    , m_allListed(false)
    , m_extendedSelect(false)
    , m_writeBatch(false)
    , m_queryFailed(false)
{
    m_def = def;
    m_row = std::make_unique<Row>(static_cast<Table const*>(this));
    m_row->Invalidate();
}

TableVexa::~TableVexa()
{
    // The commands and values go before the connection (members in reverse).
    EndQuery();
}

// ---- reading --------------------------------------------------------------

void TableVexa::InitSelect()
{
    // The reader of the last query is closed before the command it came from is changed. The
    // command itself is created once and kept, so all that differs between queries has to be set
    // again below.
    EndQuery();
    if (!m_select) {
        m_extendedSelect = SupportsExtendedSelect(m_connection.get());
        m_select =
            m_extendedSelect
                ? VexaPtr<VexaISelect>(VexaCreateCommand<VexaCommandType_ExtendedSelect>(m_connection.get()).Detach())
                : VexaCreateCommand<VexaCommandType_Select>(m_connection.get());
        std::wstring const name = std::wstring(m_def->SchemaName()) + L":" + m_def->Name();
        m_select->SetFeatureClassName(name.c_str());
    }

    int const n = m_def->ColumnCount();
    VexaPtr<VexaIdentifierCollection> list(m_select->GetPropertyNames());
    // The list is needed to read by position and to read a part of the columns. Reading all
    // columns by name leaves it empty, and m_allListed then has to be false because the list no
    // longer holds them.
    if (!m_desired.empty() || !m_byName) {
        // Reading by position: a column's reader position is its place in
        // the list as sent, whatever the desired-field list looked like.
        bool const all = m_desired.empty();
        // When the list still holds all columns from the last query, it and m_position are reused
        // as they are.
        if (!(all && m_allListed)) {
            list->Clear();
            // Columns are sent in table order, not in the order they were asked for. With columns
            // Id, Geom, Name and desired fields {2, 0}, the list is Id, Name and m_position
            // becomes {0, -1, 1}; -1 marks a column that was not sent.
            m_position.assign(static_cast<size_t>(n), -1);
            for (int i = 0; i < n; ++i) {
                if (!all && m_desired[static_cast<size_t>(i)] < 0)
                    continue;
                if ((*m_def)[i].Name()[0] == 0)
                    continue; // no property behind it
                VexaPtr<VexaIdentifier> id(VexaIdentifier::CreateName((*m_def)[i].Name()));
                m_position[static_cast<size_t>(i)] = list->Add(id.get());
            }
            m_allListed = all;
        }
    } else {
        list->Clear();
        m_allListed = false;
    }
    // The command is reused, and a plain Query() sets no filter of its own; without this line it
    // would still run with the filter of the query before.
    m_select->SetFilter(static_cast<VexaFilter*>(nullptr));
    m_row->Invalidate();
    m_queryFailed = false;
}

void TableVexa::Execute()
{
    m_reader = VexaPtr<VexaIFeatureReader>(m_select->Execute());
}

// prepare runs after InitSelect, which has just cleared the filter. When it gives false the query
// is empty but not failed: no reader is opened and Next gives null. An exception from any step
// makes the query failed, with its message kept by SetError.
template <class Prepare>
void TableVexa::RunQuery(Prepare&& prepare)
{
    ClearError();
    std::wstring message;
    bool const ok = VexaCatch(
        [&] {
            InitSelect();
            if (prepare())
                Execute();
        },
        message);
    if (!ok) {
        // The query reads nothing; the reader, if one was made, is let go.
        CloseReader();
        m_queryFailed = true;
        SetError(message);
    }
}

void TableVexa::Query()
{
    RunQuery([] { return true; });
}

void TableVexa::Query(VexaFilter* filter, wchar_t const* orderBy, bool ascending)
{
    RunQuery([&] {
        m_select->SetFilter(filter);
        // Ordering options exist on the extended select, and the cast holds just when
        // m_extendedSelect is set. With the plain select the rows come in whatever order the
        // reader has.
        if (orderBy && *orderBy && m_extendedSelect) {
            auto* extended = static_cast<VexaIExtendedSelect*>(m_select.get());
            VexaPtr<VexaIdentifierCollection> ordering(extended->GetOrdering());
            // Names and options of an earlier ordering go first, so that the new column is the
            // single sort key.
            ordering->Clear();
            extended->ClearOrderingOptions();
            VexaPtr<VexaIdentifier> id(VexaIdentifier::CreateName(orderBy));
            ordering->Add(id.get());
            extended->SetOrderingOption(orderBy,
                                        ascending ? VexaOrderingOption_Ascending : VexaOrderingOption_Descending);
        }
        return true;
    });
}

void TableVexa::Query(double const* box, VexaFilter* filter)
{
    RunQuery([&] {
        if (!m_def->HasGeom())
            return false; // nothing to meet the box: an empty query
        // The test compares envelopes, not shapes. A line from (0, 0) to (10, 10) is selected by
        // the box (8, 0, 9, 1), because its envelope meets the box though the line itself does
        // not. Callers that need exact hits must test the geometry themselves.
        VexaPtr<VexaByteArray> polygon(BoxPolygon(box));
        VexaPtr<VexaGeometryValue> geometry(VexaGeometryValue::Create(polygon.get()));
        VexaPtr<VexaFilter> spatial(VexaSpatialCondition::Create(
            m_def->Geom().Name(), VexaSpatialOperations_EnvelopeIntersects, geometry.get()));
        // A given filter narrows the box further; with null the spatial condition stands alone.
        VexaPtr<VexaFilter> used = filter ? VexaPtr<VexaFilter>(VexaBinaryLogicalOperator::Create(
                                                spatial.get(), VexaBinaryLogicalOperations_And, filter))
                                          : spatial;
        m_select->SetFilter(used.get());
        return true;
    });
}

void TableVexa::QueryRange(int64_t first, int64_t end)
{
    RunQuery([&] {
        // A table without an ID column has nothing to compare and gives an empty query, not an
        // error.
        if (!m_def->HasID())
            return false;
        wchar_t const* id = m_def->ID().Name();
        // The range is half open: first 100 and end 200 select the ids 100 to 199, and equal
        // bounds select nothing. Adjoining ranges therefore share no row. No order is asked for.
        VexaPtr<VexaFilter> low(Compare(id, VexaComparisonOperations_GreaterThanOrEqualTo, first));
        VexaPtr<VexaFilter> high(Compare(id, VexaComparisonOperations_LessThan, end));
        VexaPtr<VexaFilter> both(
            VexaBinaryLogicalOperator::Create(low.get(), VexaBinaryLogicalOperations_And, high.get()));
        m_select->SetFilter(both.get());
        return true;
    });
}

Row const* TableVexa::Query(int64_t id)
{
    RunQuery([&] {
        VexaPtr<VexaFilter> filter(GetIdFilter(id));
        if (!filter)
            return false;
        m_select->SetFilter(filter.get());
        return true;
    });
    // Null means either that no row has the id or that the query failed; Failed() tells them
    // apart. The result is the table's one current row, and the reader stays open until the next
    // query, EndQuery or a Next that finds no further row.
    return Failed() ? nullptr : Next();
}

void TableVexa::CloseReader()
{
    if (!m_reader)
        return;
    // A Close that fails is reported but not passed on, and the reader is dropped all the same.
    // This lets the destructor and the error paths of Next and RunQuery call it without a second
    // failure to handle.
    std::wstring message;
    if (!VexaCatch([&] { m_reader->Close(); }, message))
        ReportError(message.c_str());
    m_reader = {};
}

// The select command and the desired fields stay for the next query. Values not fetched by now
// cannot be had any more: without a reader ConvertValue makes them invalid.
void TableVexa::EndQuery()
{
    CloseReader();
}

Row const* TableVexa::Next()
{
    if (m_reader) {
        bool onRow = false;
        std::wstring message;
        if (!VexaCatch([&] { onRow = m_reader->ReadNext(); }, message)) {
            // An error is no end: the caller sees Failed(). The reader
            // goes, so that a further Next also gives null.
            CloseReader();
            m_queryFailed = true;
            m_row->Invalidate();
            SetError(message);
            return nullptr;
        }
        if (onRow) {
            // With no desired fields, dropping the old values is enough, and each is converted
            // when asked for. With a list, the desired ones are converted now and the rest stay
            // invalid since InitSelect.
            if (m_desired.empty()) {
                m_row->Invalidate();
            } else {
                Value* values = m_row->ValPtr();
                for (int i = 0; i < m_def->ColumnCount(); ++i)
                    if (m_desired[static_cast<size_t>(i)] >= 0)
                        ConvertValue(values[i], i);
            }
            return m_row.get();
        }
    }
    // At the end the reader is let go at once, so a further Next gives null again. No error is
    // set, which is how the end differs from a failed read.
    CloseReader();
    m_row->Invalidate();
    return nullptr;
}

Row const& TableVexa::At()
{
    return *m_row;
}

// Has to come before the query, since InitSelect builds the sent list from it. Null or n <= 0
// means all columns. Indexes out of range are ignored, and for a duplicate the last place counts.
void TableVexa::SetDesiredFields(int const* columns, int n)
{
    if (!columns || n <= 0) {
        m_desired.clear();
        return;
    }
    // The table is turned round, from place to column: {4, 1} over five columns gives {-1, 1, -1,
    // -1, 0}. Reading tests just the sign, to see whether a column is wanted.
    m_desired.assign(static_cast<size_t>(m_def->ColumnCount()), -1);
    for (int k = 0; k < n; ++k)
        if (columns[k] >= 0 && columns[k] < m_def->ColumnCount())
            m_desired[static_cast<size_t>(columns[k])] = k;
    // The command's list may still hold all columns; this makes the next InitSelect build it anew.
    m_allListed = false;
}

void TableVexa::FetchCurrentValue(Value& value, int column) const
{
    ConvertValue(value, column);
}

// Leaves one of three states: invalid when the column was not read, is not wanted or failed; null
// when the reader has null; otherwise the value. Exceptions of the reader end here as the table's
// error.
void TableVexa::ConvertValue(Value& value, int column) const
{
    if (!m_reader || column < 0 || column >= m_def->ColumnCount()) {
        value.Invalidate();
        return;
    }
    ColumnDef const& def = (*m_def)[column];
    std::wstring message;
    bool const ok = VexaCatch(
        [&] {
            int index;
            if (m_byName) {
                if (!m_desired.empty() && m_desired[static_cast<size_t>(column)] < 0) {
                    value.Invalidate();
                    return;
                }
                index = m_reader->GetPropertyIndex(def.Name());
                // A column that was wanted but is missing in the reader is an error, while one
                // that was not wanted is merely invalid. The throw is caught by the VexaCatch
                // around this step.
                if (index < 0)
                    throw VexaException::Create(
                        (L"The reader has no property '" + std::wstring(def.Name()) + L"'.").c_str());
            } else {
                index = column < static_cast<int>(m_position.size()) ? m_position[static_cast<size_t>(column)] : -1;
                if (index < 0) {
                    value.Invalidate();
                    return;
                }
            }
            // The test leans on the order of the enumeration, with Geometry first and CLOB last. A
            // data type added outside these bounds would read as invalid.
            if (def.Type() < ColumnDef::Geometry || def.Type() > ColumnDef::CLOB) {
                value.Invalidate();
                return;
            }
            // Nulls are settled here, so the typed getters below run just for properties that have
            // a value.
            if (m_reader->IsNull(index)) {
                value.Reset();
                return;
            }
            switch (def.Type()) {
            case ColumnDef::Geometry: {
                int count = 0;
                uint8_t const* bytes = m_reader->GetGeometry(index, &count);
                value.Reset(bytes, count, false);
                break;
            }
            case ColumnDef::Boolean: value.Reset(m_reader->GetBoolean(index)); break;
            case ColumnDef::Byte: value.Reset(static_cast<int64_t>(m_reader->GetByte(index))); break;
            case ColumnDef::DateTime: {
                wchar_t buf[64];
                // buf ends with this block, so the value must not merely point at it; hence true
                // here, as for the LOB bytes below, where geometry and strings of the reader pass
                // false.
                if (DateTimeToText(m_reader->GetDateTime(index), buf))
                    value.Reset(buf, true);
                else
                    value.Reset();
                break;
            }
            case ColumnDef::Decimal: value.Reset(m_reader->GetDecimal(index)); break;
            case ColumnDef::Double: value.Reset(m_reader->GetDouble(index)); break;
            case ColumnDef::Int16: value.Reset(static_cast<int64_t>(m_reader->GetInt16(index))); break;
            case ColumnDef::Int32: value.Reset(static_cast<int64_t>(m_reader->GetInt32(index))); break;
            case ColumnDef::Int64: value.Reset(static_cast<int64_t>(m_reader->GetInt64(index))); break;
            case ColumnDef::Single: value.Reset(m_reader->GetSingle(index)); break;
            case ColumnDef::String: value.Reset(m_reader->GetString(index), false); break;
            case ColumnDef::BLOB:
            case ColumnDef::CLOB: {
                VexaPtr<VexaLOBValue> lob(m_reader->GetLOB(index));
                VexaPtr<VexaByteArray> data(lob ? lob->GetData() : nullptr);
                // An empty LOB reads as null, in step with SetFromValue, which writes an empty
                // blob as null.
                if (data && data->GetCount() > 0)
                    value.Reset(data->GetData(), data->GetCount(), true);
                else
                    value.Reset();
                break;
            }
            default: value.Invalidate(); break;
            }
        },
        message);
    // A failed conversion does not end the query: Next still hands out the row, with this value
    // invalid and the message set.
    if (!ok) {
        value.Invalidate();
        SetError(message);
    }
}

VexaFilter* TableVexa::GetIdFilter(int64_t id)
{
    if (!m_def->HasID())
        return nullptr;
    // The condition is built once, and each call puts a new right side into it. A filter from an
    // earlier call should therefore not be relied on after the next one.
    if (!m_idFilter) {
        VexaPtr<VexaIdentifier> name(VexaIdentifier::CreateName(m_def->ID().Name()));
        // Holds no value yet; the right side is replaced below before the filter is handed out.
        VexaPtr<VexaInt64Value> placeholder(VexaInt64Value::Create());
        m_idFilter = VexaPtr<VexaComparisonCondition>(
            VexaComparisonCondition::Create(name.get(), VexaComparisonOperations_EqualTo, placeholder.get()));
    }
    VexaPtr<VexaExpression> value;
    // The literal gets the ID column's own type. Any other type is reported and gives null, which
    // the callers take as no match or as a failed write.
    switch (m_def->ID().Type()) {
    case ColumnDef::Int16: value = VexaPtr<VexaExpression>(VexaInt16Value::Create(static_cast<int16_t>(id))); break;
    case ColumnDef::Int32: value = VexaPtr<VexaExpression>(VexaInt32Value::Create(static_cast<int32_t>(id))); break;
    case ColumnDef::Int64: value = VexaPtr<VexaExpression>(VexaInt64Value::Create(id)); break;
    default: ReportError(L"unsupported feature ID type used"); return nullptr;
    }
    m_idFilter->SetRightExpression(value.get());
    return m_idFilter.Copy();
}

// ---- writing --------------------------------------------------------------

void TableVexa::PrepareInsertCommand()
{
    auto insert = VexaCreateCommand<VexaCommandType_Insert>(m_connection.get());
    insert->SetFeatureClassName(m_def->Name());
    VexaPtr<VexaPropertyValueCollection> values(insert->GetPropertyValues());
    // Maps a column to its place in the collection, which differs from the column index once a
    // nameless column has been skipped: with column 1 nameless, column 2 gets place 1.
    m_valueIndex.assign(static_cast<size_t>(m_def->ColumnCount()), -1);
    for (int i = 0; i < m_def->ColumnCount(); ++i) {
        ColumnDef const& column = (*m_def)[i];
        if (column.Name()[0] == 0)
            continue; // no property behind it
        // Null for a column of no data type. The property is added all the same, and
        // FillPropertyValues passes over it because it has no value to set.
        VexaPtr<VexaLiteralValue> empty(EmptyValueFor(column.Type()));
        VexaPtr<VexaPropertyValue> pv(VexaPropertyValue::Create(column.Name(), empty.get()));
        m_valueIndex[static_cast<size_t>(i)] = values->Add(pv.get());
    }
    m_insertValues = std::move(values);
    m_filled.clear();
    m_insert = std::move(insert);
}

void TableVexa::FillPropertyValues(Row const& row, bool autoId)
{
    // Columns are matched by index, not by name, so the row's definition must have the table's
    // column order. A shorter row leaves the remaining columns untouched.
    for (int i = 0; i < row.Def().ColumnCount() && i < m_def->ColumnCount(); ++i) {
        int const slot = m_valueIndex[static_cast<size_t>(i)];
        Value const& v = row[i];
        // An undefined value is skipped, which leaves the null from the last clear in its place.
        if (slot < 0 || !v.IsValid())
            continue;
        auto* target = static_cast<VexaLiteralValue*>(m_insertValues->PeekItem(slot)->PeekValue());
        if (!target)
            continue;
        // Noted before the value is set, so that ClearInsertValues also resets a slot whose
        // setting threw.
        m_filled.push_back(slot);
        // With autoId the row's own id is held back and null is sent for it.
        if ((autoId && i == m_def->IndexOfID()) || v.IsNull())
            target->SetNull();
        else
            SetFromValue(target, (*m_def)[i].Type(), v);
    }
}

void TableVexa::ClearInsertValues()
{
    // The others are null since the last clear.
    for (int slot : m_filled)
        static_cast<VexaLiteralValue*>(m_insertValues->PeekItem(slot)->PeekValue())->SetNull();
    m_filled.clear();
}

bool TableVexa::Insert(Row const& row, int64_t* newId, bool autoId)
{
    if (!m_insert)
        PrepareInsertCommand();
    bool const ok = Reported([&] {
        FillPropertyValues(row, autoId);
        VexaPtr<VexaIFeatureReader> reader(m_insert->Execute());
        if (newId) {
            // Stays 0 when the insert gives back no row, the table has no ID column or that column
            // is of another type. If the insert itself throws, *newId is not written.
            int64_t id = 0;
            if (reader && m_def->HasID() && reader->ReadNext()) {
                wchar_t const* name = m_def->ID().Name();
                switch (m_def->ID().Type()) {
                case ColumnDef::Int16: id = reader->GetInt16(name); break;
                case ColumnDef::Int32: id = reader->GetInt32(name); break;
                case ColumnDef::Int64: id = reader->GetInt64(name); break;
                default: break;
                }
            }
            *newId = id;
        }
        if (reader)
            reader->Close();
    });
    // Needed after a failure too: values left behind would be written with the next row wherever
    // that row is undefined.
    ClearInsertValues();
    if (!m_writeBatch)
        m_insert = {};
    return ok;
}

int TableVexa::Update(Row const& row, VexaFilter* filter)
{
    // The test is for the values, not the insert command: Insert lets the command go outside a
    // batch, while the values stay and can serve here.
    if (!m_insertValues)
        PrepareInsertCommand();
    PrepareUpdateCommand();
    m_update->SetFilter(filter);
    int64_t result = -1;
    VexaPtr<VexaPropertyValueCollection> values(m_update->GetPropertyValues());
    bool const ok = Reported([&] {
        // With true the id is set to null, which does no harm since the loop below never sends the
        // ID column.
        FillPropertyValues(row, true);
        values->Clear();
        // Just the columns that the row defines are sent, so the others are not part of the
        // update. A row with Id and Name defined, but not Age, sends Name alone.
        for (int i = 0; i < row.Def().ColumnCount() && i < m_def->ColumnCount(); ++i) {
            int const slot = m_valueIndex[static_cast<size_t>(i)];
            if (i == m_def->IndexOfID() || slot < 0 || !row[i].IsValid())
                continue;
            VexaPtr<VexaPropertyValue> pv(m_insertValues->GetItem(slot));
            values->Add(pv.get());
        }
        result = m_update->Execute();
    });
    if (!ok)
        result = -1;
    values->Clear();
    // The values are shared with the insert command: an insert after this
    // update must not write what the update left in them.
    ClearInsertValues();
    // The outcome has to be asked for before the comparison ends and before the command is let go
    // below. After a failure the flag is true, but UpdateIfChanged passes it on just when the
    // update succeeded.
    if (m_comparing) {
        m_compareChanged = !ok || m_update->Changed();
        m_update->EndCompareAndWrite();
    }
    if (!m_writeBatch)
        m_update = {};
    return static_cast<int>(result);
}

void TableVexa::PrepareUpdateCommand()
{
    if (!m_update) {
        m_update = VexaCreateCommand<VexaCommandType_Update>(m_connection.get());
        m_update->SetFeatureClassName(m_def->Name());
    }
}

bool TableVexa::UpdateIfChanged(Row const& row, int64_t id, std::vector<int> const& notCompared, bool* changed)
{
    PrepareUpdateCommand();
    // The command has to exist before it can be asked. Without the ability, the general way of the
    // base class is taken.
    if (!m_update->CanCompareAndWrite())
        return Table::UpdateIfChanged(row, id, notCompared, changed);
    VexaPtr<VexaFilter> filter(GetIdFilter(id));
    if (!filter)
        return false;
    std::vector<std::wstring> names;
    for (int column : notCompared)
        if (column >= 0 && column < m_def->ColumnCount())
            names.emplace_back((*m_def)[column].Name());
    // The settings sit on m_update, and Update must run that very command; it does, because
    // PrepareUpdateCommand makes one just when there is none.
    m_update->SetCompareAndWrite(id, std::move(names));
    m_comparing = true;
    // Should the update throw, the command does not stay comparing.
    struct Ending {
        TableVexa& table;
        ~Ending()
        {
            table.m_comparing = false;
            // Outside a batch Update has already let the command go, hence the test. In a batch
            // the comparison is normally ended there already and this call repeats it.
            if (table.m_update)
                table.m_update->EndCompareAndWrite();
        }
    };
    bool ok = false;
    {
        Ending const ending{*this};
        ok = Update(row, filter.get()) == 1;
    }
    if (ok && changed)
        *changed = m_compareChanged;
    return ok;
}

bool TableVexa::Update(Row const& row, int64_t id)
{
    VexaPtr<VexaFilter> filter(GetIdFilter(id));
    if (!filter)
        return false;
    // Success means exactly one row: 0 (no such id) and -1 (failure) both give false.
    return Update(row, filter.get()) == 1;
}

int TableVexa::Delete(VexaFilter* filter)
{
    int64_t deleted = -1;
    bool const ok = Reported([&] {
        // This command is created at the first delete and kept, in a batch or not; CommitWrite
        // does not drop it. The filter is set anew for each call.
        if (!m_delete) {
            m_delete = VexaCreateCommand<VexaCommandType_Delete>(m_connection.get());
            m_delete->SetFeatureClassName(m_def->Name());
        }
        m_delete->SetFilter(filter);
        deleted = m_delete->Execute();
    });
    return ok ? static_cast<int>(deleted) : -1;
}

bool TableVexa::Delete(int64_t id)
{
    VexaPtr<VexaFilter> filter(GetIdFilter(id));
    if (!filter)
        return false;
    return Delete(filter.get()) > 0;
}

// No transaction is opened here, and CommitWrite commits none: each write is executed at once. The
// flag just keeps the insert and update commands from row to row, which saves building them for
// each one.
void TableVexa::BeginWrite()
{
    m_writeBatch = true;
}

void TableVexa::CommitWrite()
{
    m_insert = {};
    m_update = {};
    m_writeBatch = false;
}

// ---- statistics -----------------------------------------------------------

int64_t TableVexa::CountAttempt(VexaFilter* filter, std::wstring const& expression)
{
    // Lets exceptions through, so that GetRowCount can go on to its next way of counting. A result
    // without a row counts as 0.
    auto command = VexaCreateCommand<VexaCommandType_SelectAggregates>(m_connection.get());
    command->SetFeatureClassName(m_def->Name());
    command->SetFilter(filter);
    VexaPtr<VexaIdentifierCollection> names(command->GetPropertyNames());
    VexaPtr<VexaExpression> count(VexaExpression::Parse(expression.c_str()));
    VexaPtr<VexaComputedIdentifier> theCount(VexaComputedIdentifier::Create(L"TheCount", count.get()));
    names->Add(theCount.get());
    VexaPtr<VexaIDataReader> reader(command->Execute());
    int64_t result = 0;
    if (reader->ReadNext())
        result = reader->GetInt64(L"TheCount");
    reader->Close();
    return result;
}

int64_t TableVexa::GetRowCount(VexaFilter* filter, bool allowScan)
{
    // Declared outside the block because filter may point to it until the end of the function,
    // through both attempts and the scan.
    VexaPtr<VexaFilter> all;
    if (!filter && allowScan) {
        all = VexaPtr<VexaFilter>(VexaFilter::Parse(L"1=1"));
        filter = all.get();
    }
    // Count() is tried first, then the count of the ID column, such as Count("Id"), if there is
    // one. Failures of these two are not reported, since another way may follow; when none is left
    // and no scan is allowed, the result is -1.
    std::wstring expression = L"Count()";
    for (int attempt = 0; attempt < 2; ++attempt) {
        int64_t count = 0;
        if (VexaCatch([&] { count = CountAttempt(filter, expression); }))
            return count;
        if (attempt > 0 || !m_def->HasID())
            break;
        expression = L"Count(" + QuotedName(m_def->ID().Name()) + L")";
    }
    if (!allowScan)
        return -1;
    // Counting by reading; a failure of the scan is reported and gives -1
    // (a partial count would pass for the number of rows).
    int64_t n = 0;
    bool const ok = Reported([&] {
        // A command of its own, so that a query running on this table keeps its reader and its
        // place.
        auto select = VexaCreateCommand<VexaCommandType_Select>(m_connection.get());
        select->SetFeatureClassName(m_def->Name());
        select->SetFilter(filter);
        VexaPtr<VexaIFeatureReader> reader(select->Execute());
        while (reader->ReadNext())
            ++n;
        reader->Close();
    });
    return ok ? n : -1;
}

void TableVexa::GetExtent(double* const box, VexaFilter* filter)
{
    // The empty box has its minimum above its maximum, so that callers can tell it from a real
    // extent and any point would widen it. It is also the result for a table without geometry.
    box[0] = box[1] = DBL_MAX;
    box[2] = box[3] = -DBL_MAX;
    if (!m_def->HasGeom())
        return;
    bool const ok = VexaCatch([&] {
        auto command = VexaCreateCommand<VexaCommandType_SelectAggregates>(m_connection.get());
        command->SetFeatureClassName(m_def->Name());
        command->SetFilter(filter);
        VexaPtr<VexaIdentifierCollection> names(command->GetPropertyNames());
        std::wstring const extents = L"SpatialExtents(" + QuotedName(m_def->Geom().Name()) + L")";
        for (auto const& item : {std::pair<wchar_t const*, std::wstring>{L"Extents", extents},
                                 std::pair<wchar_t const*, std::wstring>{L"TheCount", L"Count()"}}) {
            VexaPtr<VexaExpression> e(VexaExpression::Parse(item.second.c_str()));
            VexaPtr<VexaComputedIdentifier> id(VexaComputedIdentifier::Create(item.first, e.get()));
            names->Add(id.get());
        }
        VexaPtr<VexaIDataReader> reader(command->Execute());
        // The count is asked along with the extent so that a selection of no rows leaves the box
        // empty without its extent being read.
        if (reader->ReadNext() && reader->GetInt64(L"TheCount") > 0 && !reader->IsNull(L"Extents")) {
            int n = 0;
            uint8_t const* bytes = reader->GetGeometry(L"Extents", &n);
            // The extent comes as a VGF polygon; its box is the extent. A
            // geometry that is no VGF leaves the box empty.
            if (bytes && n > 0) {
                try {
                    VgfBBox(bytes, n, box);
                } catch (VgfError const&) {
                    // The box may have been partly written before the error, so the empty state is
                    // set again.
                    box[0] = box[1] = DBL_MAX;
                    box[2] = box[3] = -DBL_MAX;
                }
            }
        }
        reader->Close();
    });
    // A failed aggregate is not reported; the base class then finds the extent its own way.
    if (!ok)
        Table::GetExtent(box, filter);
}

bool TableVexa::IsEmpty(VexaFilter* filter)
{
    // One row is enough to decide, and asking for the id alone spares reading geometry and the
    // other columns. A table without an ID column reads with the fields as they are set.
    if (m_def->HasID()) {
        int const id = m_def->IndexOfID();
        SetDesiredFields(&id, 1);
    }
    Query(filter, nullptr, true);
    Row const* row = Next();
    // Taken before the query is ended and the fields are reset, so that it speaks of this query.
    bool const failed = Failed();
    EndQuery();
    // Afterwards all columns are desired again and no query is open, so a caller sets its own
    // fields and starts its query after this call.
    SetDesiredFields(static_cast<int const*>(nullptr), 0);
    // A failed query gives false: that no row came is then no proof that there is none.
    return !failed && row == nullptr;
}

} // namespace vexa
