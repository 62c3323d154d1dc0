#pragma once

#include "pvframework_export.h"

#include <QString>
#include <QVariant>

class QSettings;

namespace zyl {

// One named application setting with a default, stored in a settings store
// under the key group + "/" + name. The value is null until it is set or
// loaded; value() then gives the default. Records are held through shared
// pointers and edited on the GUI thread.
class PVFRAMEWORK_EXPORT Setting {
public:
    Setting(const QString& group, const QString& name, const QString& description, const QVariant& defaultValue);
    virtual ~Setting();
    Setting(const Setting&) = default;
    Setting& operator=(const Setting&) = default;

    const QString& group() const { return m_group; }
    const QString& name() const { return m_name; }
    const QString& description() const { return m_description; }
    const QVariant& defaultValue() const { return m_default; }

    // The value set or loaded, or the default while there is none.
    virtual const QVariant& value() const;
    virtual void setValue(const QVariant& value);
    // Forgets the value, so that the default applies again.
    virtual void clearValue();
    // The store's value of the key, or the default when the key is absent.
    virtual void Load(const QSettings& store);
    // Writes the value held (not the default); a value never set or loaded
    // is written as a null QVariant.
    virtual void Save(QSettings& store) const;

    // group + "/" + name.
    QString key() const;

protected:
    // The value held, null when none (what Save writes).
    const QVariant& storedValue() const { return m_value; }

private:
    QString m_group;
    QString m_name;
    QString m_description;
    QVariant m_value;
    QVariant m_default;
};

} // namespace zyl
