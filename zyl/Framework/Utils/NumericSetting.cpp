#include "NumericSetting.h"

namespace zyl {

NumericSetting::NumericSetting(const QString& group, const QString& name, const QString& description,
                               qint64 defaultValue, qint64 minimum, qint64 maximum, Unit unit)
    : Setting(group, name, description, QVariant(defaultValue))
    , m_unit(unit)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
}

void NumericSetting::setValue(const QVariant& value)
{
    Setting::setValue(value);
}

void NumericSetting::Load(const QSettings& store)
{
    Setting::Load(store);
    // An INI store gives every number back as text, so whether the text can
    // convert says nothing: only an actual conversion tells "12" from "abc".
    bool ok = false;
    const qlonglong number = storedValue().toLongLong(&ok);
    if (ok)
        Setting::setValue(QVariant(number));
    else
        clearValue();
}

qint64 NumericSetting::normedValue() const
{
    return value().toLongLong() * static_cast<qint64>(m_unit);
}

QString NumericSetting::unitString() const
{
    switch (m_unit) {
    case Kilo: return QStringLiteral("K");
    case KiloByte: return QStringLiteral("KB");
    case Mega: return QStringLiteral("M");
    case MegaByte: return QStringLiteral("MB");
    case Giga: return QStringLiteral("G");
    case GigaByte: return QStringLiteral("GB");
    default: return QString();
    }
}

} // namespace zyl
