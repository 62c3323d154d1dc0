/*
 * Turns literal value objects into the cells that SQLite stores. StoreValue is the main path: it
 * asks LiteralKind for the literal's class, sends geometry through VgfToIsoWkb, and passes other
 * data through Natural, which unwraps the literal, and then Coerce, which fits the cell to the
 * property's type. StoredValue wraps it for a single call, NaturalValue stops after unwrapping
 * because it has no property to fit, and DefaultValue feeds a property's default text to Coerce. A
 * value that does not convert ends in a thrown VexaException, except in DefaultValue, which
 * answers null.
 */
#include "../VexaBLOBValue.h"
#include "../VexaBooleanValue.h"
#include "../VexaByteArray.h"
#include "../VexaByteValue.h"
#include "../VexaCLOBValue.h"
#include "../VexaCatch.h"
#include "../VexaDateTimeValue.h"
#include "../VexaDecimalValue.h"
#include "../VexaDoubleValue.h"
#include "../VexaException.h"
#include "../VexaGeometryValue.h"
#include "../VexaInt16Value.h"
#include "../VexaInt32Value.h"
#include "../VexaInt64Value.h"
#include "../VexaPtr.h"
#include "../VexaSingleValue.h"
#include "../VexaStringValue.h"
#include "../VexaText.h"
#include "../data/Utf8.h"
#include "../data/WkbCodec.h"
#include "SqliteValues.h"
#include "SqliteSchema.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace vexasqlite {

using vexadata::Cell;

namespace {

// Declared noreturn because the cases of Coerce end in this call with neither a return nor a break
// after it.
[[noreturn]] void Mismatch(Prop const& p)
{
    throw VexaException::Create((L"The value does not fit the property '" + p.name + L"'.").c_str());
}

// Accepts a text that is one integer and nothing else but white space: " 42 " gives 42, while
// "42.5" leaves ".5" unread and is refused. Empty and overflowing texts set the fail bit.
bool ParseInt(std::wstring const& t, int64_t& v)
{
    std::wistringstream in(t);
    in.imbue(std::locale::classic());
    in >> v;
    // The fail bit is tested before white space is skipped, because skipping at the end of the
    // text can set that bit itself.
    return !in.fail() && (in >> std::ws).eof();
}

bool ParseReal(std::wstring const& t, double& v)
{
    std::wistringstream in(t);
    // The classic locale keeps the decimal point a point whatever the global locale is: "2.5" is
    // read, and "2,5" is refused because ",5" remains.
    in.imbue(std::locale::classic());
    in >> v;
    return !in.fail() && (in >> std::ws).eof();
}

// Expects a value that is not null; the callers test IsNull first. GetDataType picks the class for
// each static_cast. Booleans become 0 or 1, so later steps see them as plain integers.
Cell Natural(VexaDataValue* v)
{
    switch (v->GetDataType()) {
    case VexaDataType_Boolean: return Cell::OfInt(static_cast<VexaBooleanValue*>(v)->GetBoolean());
    case VexaDataType_Byte: return Cell::OfInt(static_cast<VexaByteValue*>(v)->GetByte());
    case VexaDataType_DateTime:
        return Cell::OfText(vexadata::DateTimeText(static_cast<VexaDateTimeValue*>(v)->GetDateTime()));
    case VexaDataType_Decimal: return Cell::OfReal(static_cast<VexaDecimalValue*>(v)->GetDecimal());
    case VexaDataType_Double: return Cell::OfReal(static_cast<VexaDoubleValue*>(v)->GetDouble());
    case VexaDataType_Int16: return Cell::OfInt(static_cast<VexaInt16Value*>(v)->GetInt16());
    case VexaDataType_Int32: return Cell::OfInt(static_cast<VexaInt32Value*>(v)->GetInt32());
    case VexaDataType_Int64: return Cell::OfInt(static_cast<VexaInt64Value*>(v)->GetInt64());
    case VexaDataType_Single: return Cell::OfReal(static_cast<VexaSingleValue*>(v)->GetSingle());
    case VexaDataType_String: return Cell::OfText(static_cast<VexaStringValue*>(v)->GetString());
    case VexaDataType_BLOB:
    case VexaDataType_CLOB: {
        VexaPtr<VexaByteArray> a(static_cast<VexaLOBValue*>(v)->GetData());
        if (!a)
            return Cell();
        return Cell::OfBytes(Cell::Blob, std::vector<uint8_t>(a->GetData(), a->GetData() + a->GetCount()));
    }
    }
    return Cell();
}

// The cell converted to the property's data type.
Cell Coerce(Cell c, Prop const& p)
{
    // Null fits every property type here, so nothing in this function enforces a required value.
    if (c.IsNull())
        return c;
    switch (p.dataType) {
    case VexaDataType_Boolean:
        // Texts match in any letter case, so "TRUE" gives 1, but "yes" is refused. Of the numbers,
        // whatever is not zero counts as true: 0.5 gives 1.
        if (c.kind == Cell::Text) {
            std::wstring const t = vexatext::Lower(c.s);
            if (t == L"true" || t == L"1")
                return Cell::OfInt(1);
            if (t == L"false" || t == L"0")
                return Cell::OfInt(0);
            Mismatch(p);
        }
        if (c.IsNumber())
            return Cell::OfInt(c.AsReal() != 0);
        Mismatch(p);
    case VexaDataType_Byte:
    case VexaDataType_Int16:
    case VexaDataType_Int32:
    case VexaDataType_Int64: {
        int64_t v = 0;
        // A real is taken only when it is whole: 3.0 gives 3 and 3.5 throws. The bound of 9.2e18
        // lies just under the int64 limit of about 9.223e18, beyond which the cast would be
        // undefined.
        if (c.kind == Cell::Int)
            v = c.i;
        else if (c.kind == Cell::Real && std::isfinite(c.d) && std::floor(c.d) == c.d && std::fabs(c.d) < 9.2e18)
            v = static_cast<int64_t>(c.d);
        else if (!(c.kind == Cell::Text && ParseInt(c.s, v)))
            Mismatch(p);
        return Cell::OfInt(v);
    }
    case VexaDataType_Decimal:
    case VexaDataType_Double:
    case VexaDataType_Single: {
        double v = 0;
        if (c.IsNumber())
            v = c.AsReal();
        else if (!(c.kind == Cell::Text && ParseReal(c.s, v)))
            Mismatch(p);
        // Rounding through float stores what a single can hold: 0.1 becomes about
        // 0.100000001490116.
        if (p.dataType == VexaDataType_Single)
            v = static_cast<double>(static_cast<float>(v));
        return Cell::OfReal(v);
    }
    case VexaDataType_String:
        if (c.kind == Cell::Text)
            return c;
        if (c.kind == Cell::Int)
            return Cell::OfText(std::to_wstring(c.i));
        if (c.kind == Cell::Real) {
            std::wostringstream out;
            out.imbue(std::locale::classic());
            // Seventeen significant digits are enough to read the same double back; 0.1 is written
            // as 0.10000000000000001.
            out.precision(17);
            out << c.d;
            return Cell::OfText(out.str());
        }
        Mismatch(p);
    case VexaDataType_DateTime: {
        VexaDateTime dt;
        // Parsed and written again rather than kept, so that the stored text has the one form
        // DateTimeText gives, however the input was spelled.
        if (c.kind == Cell::Text && vexadata::ParseDateTime(c.s, dt))
            return Cell::OfText(vexadata::DateTimeText(dt));
        Mismatch(p);
    }
    case VexaDataType_BLOB:
    case VexaDataType_CLOB:
        if (c.kind == Cell::Blob)
            return c;
        if (c.kind == Cell::Text) {
            std::string const u = vexadata::ToUtf8(c.s);
            return Cell::OfBytes(Cell::Blob, std::vector<uint8_t>(u.begin(), u.end()));
        }
        Mismatch(p);
    }
    Mismatch(p);
}

// The cell emptied for a value of that kind, its buffers kept.
Cell& Reused(Cell& c, Cell::Kind kind)
{
    // Every field is reset, so nothing of the previous row's value stays behind; clear() leaves
    // the capacity of the text and byte buffers for the next value.
    c.kind = kind;
    c.i = 0;
    c.d = 0;
    c.s.clear();
    c.b.clear();
    return c;
}

} // namespace

void LiteralKind::See(VexaValueExpression* value)
{
    // The same object has the same class even after its content changed, so the two dynamic casts
    // are skipped for it.
    if (value == m_value.get())
        return;
    m_value = VexaPtr<VexaValueExpression>::Share(value);
    m_geometry = dynamic_cast<VexaGeometryValue*>(value);
    m_data = m_geometry ? nullptr : dynamic_cast<VexaDataValue*>(value);
}

void StoreValue(Cell& out, LiteralKind& kind, VexaValueExpression* value, Prop const& prop, double* box, bool* hasBox)
{
    // Cleared before the first return, so that null and non-geometry values report no box and a
    // caller does not take over the box of an earlier row.
    if (hasBox)
        *hasBox = false;
    if (!value) {
        Reused(out, Cell::Null);
        return;
    }
    kind.See(value);
    if (VexaGeometryValue* g = kind.Geometry()) {
        if (prop.propertyType != VexaPropertyType_GeometricProperty)
            Mismatch(prop);
        VexaPtr<VexaByteArray> vgf(g->GetGeometry());
        if (!vgf) {
            Reused(out, Cell::Null);
            return;
        }
        // The WKB is written straight into the buffer of out, which is already marked as Wkb by
        // then. If the conversion throws, out no longer holds its former value and must not be
        // used.
        vexadata::VgfToIsoWkb(vgf->GetData(), size_t(vgf->GetCount()), box, hasBox, Reused(out, Cell::Wkb).b);
        return;
    }
    VexaDataValue* d = kind.Data();
    if (!d)
        throw VexaException::Create((L"Only literal values can be written into '" + prop.name + L"'.").c_str());
    if (d->IsNull()) {
        Reused(out, Cell::Null);
        return;
    }
    if (prop.propertyType == VexaPropertyType_GeometricProperty) {
        // Geometry may come as a BLOB of VGF bytes.
        Cell const c = Natural(d);
        if (c.kind != Cell::Blob)
            Mismatch(prop);
        vexadata::VgfToIsoWkb(c.b.data(), c.b.size(), box, hasBox, Reused(out, Cell::Wkb).b);
        return;
    }
    // Gives what Coerce would give for text into a text property, but copies into the existing
    // buffer instead of building a new cell.
    if (d->GetDataType() == VexaDataType_String && prop.dataType == VexaDataType_String) {
        Reused(out, Cell::Text).s.assign(static_cast<VexaStringValue*>(d)->GetString());
        return;
    }
    out = Coerce(Natural(d), prop);
}

Cell StoredValue(VexaValueExpression* value, Prop const& prop, double* box, bool* hasBox)
{
    Cell out;
    LiteralKind kind;
    StoreValue(out, kind, value, prop, box, hasBox);
    return out;
}

Cell NaturalValue(VexaValueExpression* value)
{
    if (!value)
        return Cell();
    if (auto* g = dynamic_cast<VexaGeometryValue*>(value)) {
        VexaPtr<VexaByteArray> vgf(g->GetGeometry());
        if (!vgf)
            return Cell();
        return Cell::OfBytes(Cell::Wkb,
                             vexadata::VgfToIsoWkb(vgf->GetData(), size_t(vgf->GetCount()), nullptr, nullptr));
    }
    auto* d = dynamic_cast<VexaDataValue*>(value);
    if (!d)
        throw VexaException::Create(L"Only literal values can be bound to SQL parameters.");
    return d->IsNull() ? Cell() : Natural(d);
}

Cell DefaultValue(Prop const& prop)
{
    if (!prop.hasDefault || prop.defaultValue.empty() || prop.propertyType != VexaPropertyType_DataProperty)
        return Cell();
    // A default that does not convert, such as "abc" for an integer property, counts as no default
    // instead of raising an error; value is assigned only once Coerce has returned.
    Cell value;
    if (!VexaCatch([&] { value = Coerce(Cell::OfText(prop.defaultValue), prop); }))
        return Cell();
    return value;
}

} // namespace vexasqlite
