/*
 * Evaluates one configured expression per mapped target property and stores the results in the
 * importer's target record. init checks each mapping against the target class, parses its
 * expression against the source table and keeps those that work; map then runs them for every row,
 * and cleanup reports what was lost and drops them. A value passes through evaluation, unit
 * conversion and conversion to the column's type, in that order. A single bad mapping or value
 * costs only that property and is logged, while a configuration with a script is refused as a
 * whole.
 */
#include "NativePropertyMapping.h"

#include "VexaDataImportConfig.h"

#include "CityObject.h"
#include "Log.h"
#include "StringConvert.h"

#include "ColumnDef.h"
#include "ExprEval.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaCatch.h"
#include "VexaException.h"
#include "VexaExpression.h"
#include "VexaPtr.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace zyl {
namespace api {

namespace {

using vexa::ColumnDef;
using vexa::Value;

bool IsNumber(const Value& v)
{
    // The low three bits of Type hold the kind of value; the mask drops the higher bits before
    // comparing, here and in the functions below.
    const int kind = v.Type() & 7;
    return kind == Value::TypeInt || kind == Value::TypeDouble;
}

// A whole text that is a number, read without the C library's locale.
bool ParseNumber(const wchar_t* text, double& out)
{
    if (!text)
        return false;
    std::string narrow;
    for (const wchar_t* p = text; *p; ++p) {
        // The cast to char keeps only the low byte, so without this test U+0131, a dotless i,
        // would turn into the digit "1".
        if (*p > 127)
            return false;
        narrow += static_cast<char>(*p);
    }
    const size_t first = narrow.find_first_not_of(" \t");
    const size_t last = narrow.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const char* begin = narrow.data() + first;
    const char* end = narrow.data() + last + 1;
    // from_chars takes neither leading blanks nor a plus sign, so both are removed first: " +12.5
    // " is read as 12.5.
    if (*begin == '+')
        ++begin;
    const auto r = std::from_chars(begin, end, out);
    // The whole text must be used up: "12,5" stops at the comma with r.ptr before end and is
    // refused instead of passing as 12. A number too large for a double is refused through r.ec.
    return r.ec == std::errc() && r.ptr == end;
}

// The number a value stands for; false for null, undefined, blobs and texts
// that are no number.
bool NumberOf(const Value& v, double& out)
{
    switch (v.Type() & 7) {
    case Value::TypeBool: out = v.AsBool() ? 1.0 : 0.0; return true;
    case Value::TypeInt: out = static_cast<double>(v.AsInt()); return true;
    case Value::TypeDouble: out = v.AsReal(); return true;
    case Value::TypeString: return ParseNumber(v.AsString(), out);
    default: return false;
    }
}

// Numbers in a length or speed unit become metres or metres per second.
void ApplyUnit(Value& v, Unit unit)
{
    if (unit == Undefined || !IsNumber(v))
        return;
    const double x = v.AsReal();
    // The ranges are half open: the End value is not a unit itself. A unit in neither range leaves
    // the number as it is. An integer that is converted becomes a double, and StoreAs rounds it
    // again if the column needs that.
    if (unit >= LengthUnitsBegin && unit < LengthUnitsEnd)
        v.Reset(UnitConverter::UnitToMeters(unit, x));
    else if (unit >= SpeedUnitsBegin && unit < SpeedUnitsEnd)
        v.Reset(UnitConverter::UnitToMetersPerSecond(unit, x));
}

// Stores value into target as the target column's type; null where the
// value cannot be one.
void StoreAs(const Value& value, Value& target, int type)
{
    const int kind = value.Type() & 7;
    if (kind == Value::TypeUndef || kind == Value::TypeNull) {
        target.Reset();
        return;
    }
    double number = 0.0;
    switch (type) {
    case ColumnDef::Boolean:
        if (kind == Value::TypeString)
            target.Reset(value.AsBool());
        else if (NumberOf(value, number) && !std::isnan(number))
            target.Reset(number != 0.0);
        else
            target.Reset();
        return;
    case ColumnDef::Byte:
    case ColumnDef::Int16:
    case ColumnDef::Int32:
    case ColumnDef::Int64:
        // Integers skip the detour through double, which is exact only up to 2^53:
        // 9007199254740993 would come back as 9007199254740992.
        if (kind == Value::TypeInt)
            target.Reset(value.AsInt());
        else if (NumberOf(value, number) && std::isfinite(number) && std::fabs(number) < 9.2e18)
            target.Reset(static_cast<int64_t>(std::llround(number)));
        else
            target.Reset();
        return;
    case ColumnDef::Decimal:
    case ColumnDef::Double:
    case ColumnDef::Single:
        if (NumberOf(value, number))
            target.Reset(number);
        else
            target.Reset();
        return;
    case ColumnDef::String:
    case ColumnDef::CLOB:
    case ColumnDef::DateTime:
        if (kind == Value::TypeBlob)
            target.Reset();
        else
            target.Reset(value.AsString(), true);
        return;
    case ColumnDef::BLOB:
    case ColumnDef::Geometry:
        if (kind == Value::TypeBlob)
            target.Reset(value.AsBlob(), value.BlobLen(), true);
        else
            target.Reset();
        return;
    default: target.Reset(); return;
    }
}

// StoreAs, false when a value that is not null could not be kept (a text
// such as "12,5" or "high" for a number): the caller says so.
bool Store(const Value& value, Value& target, int type)
{
    StoreAs(value, target, type);
    const int kind = value.Type() & 7;
    const bool given = kind != Value::TypeUndef && kind != Value::TypeNull;
    // A source value that was null or undefined is not a loss and gives true; only a given value
    // that ended as null in the target gives false.
    return !given || !(target.IsNull() || !target.IsValid());
}

// Values a mapping cannot keep are named this many times; the rest are
// counted.
constexpr int64_t NamedDroppedValues = 5;

} // namespace

NativePropertyMapping::NativePropertyMapping() = default;

NativePropertyMapping::~NativePropertyMapping() = default;

bool NativePropertyMapping::init(const VexaDataImportConfig* config, const SchemaInfo& /*schema*/,
                                 const vexa::Table* source, vexa::Row* target)
{
    m_mappings.clear();
    // -1 means that map leaves the external id alone. init resets all state left from an earlier
    // import before its first check, so a refused import has no mappings.
    m_externalIdColumn = -1;
    m_failed = false;
    if (!config || !source || !target)
        return false;
    if (!config->m_script.empty()) {
        ZYL_LOG_ERROR(L"The import configuration " << config->m_name
                                                   << L" carries a mapping script; scripts run only in the "
                                                      L"script engine's sandbox, which this program has not "
                                                      L"loaded. The import is refused.");
        return false;
    }
    const vexa::TableDef& sourceDef = source->Def();
    const vexa::TableDef& targetDef = target->Def();
    bool externalIdMapped = false;
    for (const auto& mapped : config->m_propertyMappings) {
        // Named references, not a structured binding: the parse below
        // captures the expression in a lambda, which C++17 allows only for
        // variables (clang refuses a binding there).
        const auto& property = mapped.first;
        const auto& expression = mapped.second;
        const int column = targetDef.IndexOf(property.c_str());
        if (column < 0) {
            ZYL_LOG_WARN(L"Mapping of " << property << L" left out: the class " << targetDef.Name()
                                        << L" has no such property.");
            continue;
        }
        // Writing this column from the source could give a feature an id that the model already
        // uses or has yet to hand out.
        if (column == targetDef.IndexOfID())
            continue; // feature ids belong to the model
        // Skipped before externalIdMapped is set, so an external id with an empty expression still
        // gets the null that asks for the source's identity.
        if (expression.m_expression.empty())
            continue;
        Mapping mapping;
        mapping.targetColumn = column;
        mapping.targetType = targetDef[column].Type();
        mapping.unit = expression.m_unit;
        mapping.property = property;
        mapping.source = expression.m_expression;
        std::wstring message;
        const bool parsed = VexaCatch(
            [&] {
                VexaPtr<VexaExpression> tree(VexaExpression::Parse(expression.m_expression.c_str()));
                try {
                    // A std::exception from the constructor is caught inside the lambda, so
                    // VexaCatch may still report success; that is why the test below also looks at
                    // whether mapping.expression was made.
                    mapping.expression = std::make_unique<vexa::ExprEval>(tree.get(), &sourceDef, nullptr);
                } catch (const std::exception& e) {
                    message = A2W_SLOW(e.what());
                }
            },
            message);
        if (!parsed || !mapping.expression) {
            ZYL_LOG_WARN(L"Mapping of " << property << L" left out: '" << expression.m_expression << L"': " << message);
            continue;
        }
        if (property == CityObject::_ExternalID())
            externalIdMapped = true;
        m_mappings.push_back(std::move(mapping));
    }
    // Reached also when the external id's own mapping was left out above. IndexOf gives a negative
    // number for a class without that property, and map then does nothing for it.
    if (!externalIdMapped)
        m_externalIdColumn = targetDef.IndexOf(CityObject::_ExternalID());
    return true;
}

bool NativePropertyMapping::map(const vexa::Row* source, vexa::Row* target)
{
    if (!source || !target)
        return false;
    Value value;
    for (Mapping& mapping : m_mappings) {
        // The one Value serves all mappings of the row; clearing it keeps the previous property's
        // result from showing through.
        value.Invalidate();
        bool ok = false;
        try {
            ok = mapping.expression->Eval(source, &value);
        } catch (const std::exception&) {
            ok = false;
        } catch (VexaException* e) {
            // This exception is thrown as a reference-counted pointer, so the handler has to
            // release it or it would leak on every failing row.
            e->Release();
            ok = false;
        }
        // A failed evaluation becomes null: the property is written as null, and Store does not
        // count it as dropped.
        if (!ok)
            value.Reset();
        // Conversion comes before storing so that rounding happens last: 10 feet become 3.048
        // metres and go into an integer column as 3.
        ApplyUnit(value, mapping.unit);
        if (!Store(value, (*target)[mapping.targetColumn], mapping.targetType) &&
            ++mapping.dropped <= NamedDroppedValues) {
            const bool text = (value.Type() & 7) == Value::TypeString;
            ZYL_LOG_WARN(L"The value " << (text ? L"'" + std::wstring(value.AsString()) + L"'" : std::wstring(L"read"))
                                       << L" of " << mapping.source << L" does not fit " << mapping.property
                                       << L"; the feature gets none there.");
        }
    }
    // The record is reused from row to row, so the null that asks for the source's identity is set
    // again each time.
    if (m_externalIdColumn >= 0)
        (*target)[m_externalIdColumn].Reset();
    return true;
}

void NativePropertyMapping::cleanup(const vexa::Table* /*source*/, vexa::Row* /*target*/)
{
    for (const Mapping& mapping : m_mappings) {
        // The number logged is the total and includes the five already named: seven unfit values
        // give "7 values". Up to five, every one has had its own message and no sum is needed.
        if (mapping.dropped > NamedDroppedValues)
            ZYL_LOG_WARN(mapping.dropped << L" values of " << mapping.source << L" did not fit " << mapping.property
                                         << L"; those features got none there.");
    }
    // Must follow the loop, since the counters live in the mappings.
    m_mappings.clear();
}

} // namespace api
} // namespace zyl
