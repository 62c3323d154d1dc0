/*
 * Holds one setting's value beside its default and moves it to and from a store under a key built
 * from group and name.
 */
#include "Setting.h"

#include <QSettings>

namespace zyl {

Setting::Setting(const QString& group, const QString& name, const QString& description, const QVariant& defaultValue)
    : m_group(group)
    , m_name(name)
    , m_description(description)
    , m_default(defaultValue)
{
}

Setting::~Setting() = default;

const QVariant& Setting::value() const
{
    return m_value.isNull() ? m_default : m_value;
}

void Setting::setValue(const QVariant& value)
{
    m_value = value;
}

void Setting::clearValue()
{
    m_value = QVariant();
}

void Setting::Load(const QSettings& store)
{
    // When the key is absent the default becomes the held value, and a later Save writes it.
    m_value = store.value(key(), m_default);
}

void Setting::Save(QSettings& store) const
{
    store.setValue(key(), m_value);
}

QString Setting::key() const
{
    return m_group + QLatin1Char('/') + m_name;
}

} // namespace zyl
