#include "JsVexaRow.h"

#include "Engine.h"
#include "Int64.h"
#include "JsVexaGeometry.h"
#include "ScriptErrors.h"
#include "ValueConversions.h"

#include "ColumnDef.h"
#include "Row.h"
#include "TableDef.h"
#include "Value.h"

#include "DateTime.h"
#include "GeometryBuffer.h"
#include "RS_BufferOutputStream.h"
#include "Log.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScriptClassPropertyIterator>
#include <QScriptContext>
#include <QScriptEngine>
#include <QScriptString>

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>

namespace vlmr {
namespace js {
namespace {

// A date-time column's text with a time of day: "YYYY-MM-DDThh:mm[:ss[.fff]]"
// (a blank may stand for the "T"), optionally with "Z" or an offset from
// UTC. The model writes UTC ("...Z", DateTime::ToISO8601); a text without
// a zone is read as UTC too. An invalid QDateTime for any other text.
QDateTime DateTimeOfDay(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?(Z|[+-]\\d{2}:?\\d{2})?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return QDateTime();
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int milliseconds = m.captured(7).isEmpty() ? 0 : (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), milliseconds);
    if (!day.isValid() || !time.isValid())
        return QDateTime();
    QDateTime value(day, time, Qt::UTC);
    const QString zone = m.captured(8);
    if (zone.size() > 1) {
        // "+hh:mm" or "+hhmm": the UTC instant is the local time less it.
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int offset = (digits.mid(1, 2).toInt() * 60 + digits.mid(3, 2).toInt()) * 60;
        value = value.addSecs(zone.startsWith(QLatin1Char('-')) ? offset : -offset);
    }
    return value;
}

// The text a script Date is written as: the date alone for a Date at local
// midnight (a date), else the UTC date and time ("...Z", milliseconds when
// there are any), so that a copied time of day stays.
std::wstring DateTimeText(const QDateTime& value)
{
    if (value.time() == QTime(0, 0))
        return value.date().toString(Qt::ISODate).toStdWString();
    const QDateTime utc = value.toUTC();
    const QString format =
        utc.time().msec() != 0 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ") : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");
    return utc.toString(format).toStdWString();
}

bool IsVisible(vexa::ColumnDef::DataType type)
{
    return type != vexa::ColumnDef::BLOB && type != vexa::ColumnDef::CLOB && type != vexa::ColumnDef::Unset;
}

// The leading decimal integer of a text after optional white space and an
// optional sign; 0 when there is none. Saturates instead of overflowing.
int64_t LeadingInteger(const wchar_t* text)
{
    if (!text)
        return 0;
    while (*text == L' ' || *text == L'\t' || *text == L'\n' || *text == L'\r' || *text == L'\f' || *text == L'\v')
        ++text;
    bool negative = false;
    if (*text == L'+' || *text == L'-')
        negative = *text++ == L'-';
    uint64_t value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        const uint64_t next = value * 10 + static_cast<uint64_t>(*text - L'0');
        if (next < value || value > (UINT64_MAX / 10))
            return negative ? INT64_MIN : INT64_MAX;
        value = next;
    }
    if (negative)
        return value > static_cast<uint64_t>(INT64_MAX) ? INT64_MIN : -static_cast<int64_t>(value);
    return value > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(value);
}

// A real truncated toward zero, held in 64 bits (NaN gives 0, the ends
// saturate).
int64_t TruncateReal(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9.2233720368547758e18)
        return INT64_MAX;
    if (d <= -9.2233720368547758e18)
        return INT64_MIN;
    return static_cast<int64_t>(std::trunc(d));
}

// The integer reading of a value for the integer column types.
int64_t IntegerOf(const vexa::Value& v)
{
    switch (v.Type() & 7) {
    case vexa::Value::TypeBool: return v.AsBool() ? 1 : 0;
    case vexa::Value::TypeInt: return v.AsInt();
    case vexa::Value::TypeDouble: return TruncateReal(v.AsReal());
    case vexa::Value::TypeString: return LeadingInteger(v.AsString());
    default: return 0;
    }
}

QString TextOf(const vexa::Value& v)
{
    switch (v.Type() & 7) {
    case vexa::Value::TypeBool:
    case vexa::Value::TypeInt:
    case vexa::Value::TypeDouble:
    case vexa::Value::TypeString: {
        const wchar_t* s = v.AsString();
        return s ? QString::fromWCharArray(s) : QString();
    }
    default: return QString();
    }
}

void LogUnknownType(int type)
{
    ZYL_LOG_ERROR(L"unknown data type detected: " << type);
}

// How a refused value is named: a text in quotes, anything else as its
// script text.
QString ValueText(const QScriptValue& value)
{
    return value.isString() ? QLatin1Char('"') + value.toString() + QLatin1Char('"') : value.toString();
}

QString ColumnText(const vexa::Row& row, int column)
{
    return QStringLiteral("%1 of %2")
        .arg(QString::fromWCharArray(row.Def()[column].Name()), QString::fromWCharArray(row.Def().Name()));
}

// The number a script value stands for in a number column: numbers, truth
// values (1 and 0) and texts that are one number (blanks around it
// allowed); false for anything else and for a NaN or an infinity.
bool ColumnNumberOf(const QScriptValue& value, double& number)
{
    if (value.isBool()) {
        number = value.toBool() ? 1.0 : 0.0;
        return true;
    }
    if (value.isString() && value.toString().trimmed().isEmpty())
        return false;
    if (!value.isNumber() && !value.isString())
        return false;
    number = value.toNumber();
    return std::isfinite(number);
}

// The class of rows whose record is gone: no columns; writing any property
// raises a script error. One per engine, a child of it.
class DetachedRowClass : public QObject, public QScriptClass {
    Q_OBJECT
public:
    explicit DetachedRowClass(QScriptEngine* engine) : QObject(engine), QScriptClass(engine)
    {
        setObjectName(QStringLiteral("vexaDetachedRowClass"));
    }
    QueryFlags queryProperty(const QScriptValue&, const QScriptString&, QueryFlags flags, uint*) override
    {
        return flags & HandlesWriteAccess;
    }
    void setProperty(QScriptValue&, const QScriptString& name, uint, const QScriptValue&) override
    {
        FailCall(engine(), Failing::ByError,
                 QStringLiteral("the row is no longer valid; cannot write '%1'").arg(name.toString()));
    }
    QString name() const override { return QStringLiteral("VexaRow"); }

    static DetachedRowClass* Of(QScriptEngine* engine)
    {
        auto* found =
            engine->findChild<DetachedRowClass*>(QStringLiteral("vexaDetachedRowClass"), Qt::FindDirectChildrenOnly);
        return found ? found : new DetachedRowClass(engine);
    }
};

class JsVexaRow_PropertyIterator : public QScriptClassPropertyIterator {
public:
    JsVexaRow_PropertyIterator(const QScriptValue& object, const vexa::TableDef* def)
        : QScriptClassPropertyIterator(object)
        , m_def(def)
    {
    }
    bool hasNext() const override { return following(m_index) >= 0; }
    void next() override
    {
        const int n = following(m_index);
        m_index = n >= 0 ? n : -2;
    }
    bool hasPrevious() const override { return false; }
    void previous() override {}
    void toFront() override { m_index = -1; }
    void toBack() override {}
    QScriptString name() const override
    {
        if (!m_def || m_index < 0 || m_index >= m_def->ColumnCount())
            return QScriptString();
        return object().engine()->toStringHandle(QString::fromWCharArray((*m_def)[m_index].Name()));
    }

private:
    int following(int index) const
    {
        if (!m_def || index == -2)
            return -1;
        for (int i = index + 1; i < m_def->ColumnCount(); ++i)
            if (IsVisible((*m_def)[i].Type()))
                return i;
        return -1;
    }
    const vexa::TableDef* m_def;
    int m_index = -1;
};

} // namespace

VexaRow::VexaRow(QScriptEngine* engine, const vexa::Row* row)
    : QScriptClass(engine)
    , m_row(const_cast<vexa::Row*>(row))
    , m_readOnly(true)
{
    init(engine);
}

VexaRow::VexaRow(QScriptEngine* engine, vexa::Row* row) : QScriptClass(engine), m_row(row), m_readOnly(false)
{
    init(engine);
    m_object.setProperty(QStringLiteral("Invalidate"), engine->newFunction(&VexaRow::Invalidate, 0),
                         QScriptValue::KeepExistingFlags);
}

void VexaRow::init(QScriptEngine* engine)
{
    m_object = engine->newObject(this, engine->newVariant(QVariant::fromValue<VexaRow*>(this)));
}

VexaRow::~VexaRow()
{
    Detach();
}

void VexaRow::Detach()
{
    m_row = nullptr;
    // The script object may outlive this class object: hand it to the class
    // of detached rows, so it never calls into freed memory. Nothing to do
    // when the engine itself is going (its values are already detached).
    if (m_object.isObject() && m_object.engine() && m_object.scriptClass() == this) {
        m_object.setData(QScriptValue());
        m_object.setScriptClass(DetachedRowClass::Of(m_object.engine()));
    }
}

QScriptValue VexaRow::ToScriptValue(QScriptEngine* engine, VexaRow* const& row)
{
    (void)engine;
    if (!row)
        return QScriptValue(QScriptValue::NullValue);
    return row->m_object;
}

void VexaRow::FromScriptValue(const QScriptValue& value, VexaRow*& row)
{
    row = value.isObject() ? qvariant_cast<VexaRow*>(value.data().toVariant()) : nullptr;
}

void VexaRow::AddClass(QScriptEngine* engine)
{
    static const int id = qRegisterMetaType<VexaRow*>("VexaRow*");
    (void)id;
    qScriptRegisterMetaType<VexaRow*>(engine, &ToScriptValue, &FromScriptValue, QScriptValue());
}

int VexaRow::columnIndex(const QString& name) const
{
    if (!m_row)
        return -1;
    const vexa::TableDef& def = m_row->Def();
    const std::wstring wide = name.toStdWString();
    int index = def.IndexOf(wide.c_str());
    if (index < 0) {
        bool ok = false;
        const int number = name.toInt(&ok, 10);
        if (ok && !name.isEmpty() && name.at(0) != QLatin1Char('+') && !name.at(0).isSpace())
            index = number;
    }
    if (index < 0 || index >= def.ColumnCount() || !IsVisible(def[index].Type()))
        return -1;
    return index;
}

QScriptClass::QueryFlags VexaRow::queryProperty(const QScriptValue&, const QScriptString& name, QueryFlags flags, uint*)
{
    if (columnIndex(name.toString()) >= 0)
        return flags; // a write to a read-only row is refused, never shadowed
    // A writable row takes the writes of names that are no column and
    // refuses them: a misspelt column is told, not stored beside the row.
    // Its own member (Invalidate) is an ordinary property. A mapping
    // script's target is the exception: stored mappings assign attributes
    // the model's schema may lack, which stay ordinary properties of the
    // target (assigned, not stored).
    if (!m_readOnly && m_row && name.toString() != QLatin1String("Invalidate") && !inMappingSandbox())
        return flags & HandlesWriteAccess;
    return QueryFlags();
}

bool VexaRow::inMappingSandbox() const
{
    const auto* own = qobject_cast<const Engine*>(engine());
    return own && own->apiScope() == Engine::ApiScope::Mapping;
}

QScriptValue VexaRow::property(const QScriptValue&, const QScriptString& name, uint)
{
    const int index = columnIndex(name.toString());
    if (index < 0)
        return QScriptValue();
    return ReadValue(engine(), *m_row, index);
}

void VexaRow::setProperty(QScriptValue&, const QScriptString& name, uint, const QScriptValue& value)
{
    if (!m_row)
        return;
    const QString table = QString::fromWCharArray(m_row->Def().Name());
    const int index = columnIndex(name.toString());
    QString refusal;
    if (index < 0 && m_row->Def().IndexOf(name.toString().toStdWString().c_str()) >= 0)
        refusal = QStringLiteral("the column %1 of %2 holds data scripts cannot write (a BLOB, CLOB or untyped "
                                 "column): %3 is not written")
                      .arg(name.toString(), table, ValueText(value));
    else if (index < 0)
        refusal =
            QStringLiteral("%1 has no column \"%2\": %3 is not written").arg(table, name.toString(), ValueText(value));
    else if (m_readOnly)
        refusal = QStringLiteral("a row read from %1 cannot be written (\"%2\"): write into the table's GetWriteRow()")
                      .arg(table, name.toString());
    else
        refusal = WriteValue(engine(), *m_row, index, value);
    if (!refusal.isEmpty())
        FailCall(engine(), Failing::ByError, refusal);
}

QScriptValue::PropertyFlags VexaRow::propertyFlags(const QScriptValue&, const QScriptString&, uint)
{
    return QScriptValue::Undeletable;
}

QScriptClassPropertyIterator* VexaRow::newIterator(const QScriptValue& object)
{
    return new JsVexaRow_PropertyIterator(object, m_row ? &m_row->Def() : nullptr);
}

QString VexaRow::name() const
{
    return m_row ? QString::fromWCharArray(m_row->Def().Name()) : QStringLiteral("VexaRow");
}

QScriptValue VexaRow::ReadValue(QScriptEngine* engine, const vexa::Row& row, int column)
{
    const vexa::ColumnDef::DataType type = row.Def()[column].Type();
    const vexa::Value& v = row.Get(column);
    if (!v.IsValid())
        return QScriptValue(QScriptValue::UndefinedValue);
    if (v.IsNull())
        return QScriptValue(QScriptValue::NullValue);
    switch (type) {
    case vexa::ColumnDef::Boolean: return QScriptValue(v.AsBool());
    case vexa::ColumnDef::Byte: return QScriptValue(static_cast<int>(static_cast<uint8_t>(IntegerOf(v))));
    case vexa::ColumnDef::Int16:
        return QScriptValue(static_cast<int>(static_cast<int16_t>(static_cast<uint16_t>(IntegerOf(v)))));
    case vexa::ColumnDef::Int32:
        return QScriptValue(static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(IntegerOf(v)))));
    case vexa::ColumnDef::Int64: return engine->toScriptValue(Int64(IntegerOf(v)));
    case vexa::ColumnDef::Decimal:
    case vexa::ColumnDef::Double:
    case vexa::ColumnDef::Single: return QScriptValue(v.AsReal());
    case vexa::ColumnDef::String: return QScriptValue(TextOf(v));
    case vexa::ColumnDef::DateTime: {
        // A time of day reads as a Date at that moment; a date alone as
        // that day (at midnight).
        const QString text = TextOf(v);
        const QDateTime moment = DateTimeOfDay(text);
        if (moment.isValid())
            return engine->newDate(moment);
        VexaDateTime dt;
        const std::wstring date = text.trimmed().toStdWString();
        if (!zyl::DateTime::Validate(date, true))
            return QScriptValue(QScriptValue::NullValue);
        zyl::DateTime::ParseISO8601(date.c_str(), dt);
        return engine->toScriptValue(dt);
    }
    case vexa::ColumnDef::Geometry: {
        // A value that is no blob gives an empty geometry.
        auto buffer = std::make_shared<zyl::GeometryBuffer>(8, VexaDimensionality_Z, false);
        if ((v.Type() & 7) == vexa::Value::TypeBlob && v.AsBlob() && v.BlobLen() > 0) {
            buffer->LoadFromVgf(v.AsBlob(), static_cast<unsigned long long>(v.BlobLen()));
            buffer->RecomputeBBox();
        }
        VexaGeometry* geometry = new VexaGeometry(buffer);
        return engine->toScriptValue(geometry);
    }
    default: LogUnknownType(static_cast<int>(type)); return QScriptValue(QScriptValue::UndefinedValue);
    }
}

QString VexaRow::WriteValue(QScriptEngine* engine, vexa::Row& row, int column, const QScriptValue& value)
{
    const vexa::ColumnDef::DataType type = row.Def()[column].Type();
    vexa::Value& v = row.Get(column);
    if (!value.isValid() || value.isNull() || value.isUndefined()) {
        v.Reset();
        return QString();
    }
    const auto refused = [&](const QString& kind) {
        return QStringLiteral("cannot write %1 into the %2 column %3")
            .arg(ValueText(value), kind, ColumnText(row, column));
    };
    // Whole numbers within the column's range; a fraction is cut toward zero.
    const auto integer = [&](double lowest, double highest) -> QString {
        double number = 0;
        if (!ColumnNumberOf(value, number))
            return refused(QStringLiteral("number"));
        number = std::trunc(number);
        if (number < lowest || number > highest)
            return refused(QStringLiteral("number (%1 to %2)").arg(lowest, 0, 'f', 0).arg(highest, 0, 'f', 0));
        v.Reset(static_cast<int64_t>(number));
        return QString();
    };
    switch (type) {
    case vexa::ColumnDef::Boolean: {
        const QString text = value.isString() ? value.toString().trimmed().toLower() : QString();
        if (value.isBool() || value.isNumber())
            v.Reset(value.toBool());
        else if (text == QLatin1String("true") || text == QLatin1String("false"))
            v.Reset(text == QLatin1String("true"));
        else
            return refused(QStringLiteral("boolean"));
        return QString();
    }
    case vexa::ColumnDef::Byte: return integer(0, 255);
    case vexa::ColumnDef::Int16: return integer(-32768, 32767);
    case vexa::ColumnDef::Int32: return integer(-2147483648.0, 2147483647.0);
    case vexa::ColumnDef::Int64: {
        double number = 0;
        if (!ColumnNumberOf(value, number))
            return refused(QStringLiteral("number"));
        v.Reset(static_cast<int64_t>(engine->fromScriptValue<Int64>(QScriptValue(engine, number)).value));
        return QString();
    }
    case vexa::ColumnDef::Decimal:
    case vexa::ColumnDef::Double:
    case vexa::ColumnDef::Single: {
        double number = 0;
        if (!ColumnNumberOf(value, number))
            return refused(QStringLiteral("number"));
        v.Reset(type == vexa::ColumnDef::Single ? static_cast<double>(static_cast<float>(number)) : number);
        return QString();
    }
    case vexa::ColumnDef::String: {
        const std::wstring text = value.toString().toStdWString();
        v.Reset(text.c_str(), true);
        return QString();
    }
    case vexa::ColumnDef::DateTime: {
        // A script Date, or a text of a date ("YYYY-MM-DD") or of a time of
        // day (ISO 8601, see DateTimeOfDay).
        std::wstring text;
        if (value.isDate()) {
            text = DateTimeText(value.toDateTime());
        } else if (value.isString() && zyl::DateTime::Validate(value.toString().trimmed().toStdWString(), true)) {
            const VexaDateTime dt =
                engine->fromScriptValue<VexaDateTime>(QScriptValue(engine, value.toString().trimmed()));
            text = zyl::DateTime::ToISO8601(dt, true);
        } else if (value.isString() && DateTimeOfDay(value.toString()).isValid()) {
            text = DateTimeText(DateTimeOfDay(value.toString()));
        } else {
            return refused(QStringLiteral("date"));
        }
        v.Reset(text.c_str(), true);
        return QString();
    }
    case vexa::ColumnDef::Geometry: {
        VexaGeometry* geometry = value.isQObject() ? qobject_cast<VexaGeometry*>(value.toQObject()) : nullptr;
        if (!geometry)
            return refused(QStringLiteral("geometry"));
        // A coordinate that is no number is no place: every generation and
        // export would leave the feature out, one by one.
        const zyl::GeometryBuffer& buffer = *geometry->geometryBuffer();
        for (int i = 0; i < buffer.point_count(); ++i)
            if (!std::isfinite(buffer.x_coord(i)) || !std::isfinite(buffer.y_coord(i)) ||
                (buffer.hasZ() && !std::isfinite(buffer.z_coord(i))))
                return QStringLiteral("cannot write a geometry whose point %1 is no finite number into the "
                                      "geometry column %2")
                    .arg(i + 1)
                    .arg(ColumnText(row, column));
        tezora::RS_BufferOutputStream bytes(128);
        geometry->geometryBuffer()->ToVgf(&bytes);
        v.Reset(bytes.data(), static_cast<int>(bytes.length()), true);
        return QString();
    }
    default: LogUnknownType(static_cast<int>(type)); return QString();
    }
}

QScriptValue VexaRow::Invalidate(QScriptContext* context, QScriptEngine* engine)
{
    VexaRow* row = nullptr;
    FromScriptValue(context->thisObject(), row);
    if (row && row->writableRow())
        row->writableRow()->Invalidate();
    return engine->undefinedValue();
}

} // namespace js
} // namespace vlmr

#include "JsVexaRow.moc"
