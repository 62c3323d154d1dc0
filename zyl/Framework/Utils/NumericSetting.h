#pragma once

#include "Setting.h"

#include <QtGlobal>

namespace zyl {

// A setting whose value is a 64-bit integer, with bounds for its editors and
// a unit factor ("KB", "MB", ...) that the editors show as suffix. The
// bounds are not enforced on setValue; editors clamp to them.
class PVFRAMEWORK_EXPORT NumericSetting : public Setting {
public:
    enum Unit {
        NoUnit = 1,
        Kilo = 1000,
        KiloByte = 1024,
        Mega = 1000000,
        MegaByte = 1048576,
        Giga = 1000000000,
        GigaByte = 1073741824
    };

    NumericSetting(const QString& group, const QString& name, const QString& description, qint64 defaultValue,
                   qint64 minimum, qint64 maximum, Unit unit);

    // Stores the value unchanged.
    void setValue(const QVariant& value) override;
    // Loads like Setting::Load and keeps the value as a 64-bit integer; a
    // stored text that is not an integer ("abc") is dropped, so that the
    // default applies.
    void Load(const QSettings& store) override;

    int unit() const { return m_unit; }
    // The bounds as given; callers that need an int clamp them.
    qint64 min() const { return m_minimum; }
    qint64 max() const { return m_maximum; }
    // value() as a 64-bit integer, times unit().
    qint64 normedValue() const;
    // "K", "KB", "M", "MB", "G", "GB", or empty for any other unit.
    QString unitString() const;

private:
    Unit m_unit;
    qint64 m_minimum;
    qint64 m_maximum;
};

} // namespace zyl
