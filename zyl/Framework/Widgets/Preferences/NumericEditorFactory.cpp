/*
 * Makes the spin box for an integer property, taking its limits and suffix from the numeric
 * setting found under the property's name. createEditor also records the box, which is how
 * openEditor finds it afterwards.
 */
#include "Widgets/Preferences/NumericEditorFactory.h"

#include "Utils/NumericSetting.h"
#include "Utils/Setting.h"

#include "QtProperty.h"

#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace zyl {

namespace {

// Both limits pass through here, because a plain cast could wrap: 3000000000 becomes 2147483647.
int ClampToInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

} // namespace

NumericEditorFactory::NumericEditorFactory(const QMap<QString, std::shared_ptr<Setting>>& settings, QObject* parent)
    : QtSpinBoxFactory(parent)
    , m_settings(settings)
{
}

NumericEditorFactory::~NumericEditorFactory() = default;

QWidget* NumericEditorFactory::createEditor(QtIntPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    QWidget* editor = QtSpinBoxFactory::createEditor(manager, property, parent);
    auto* spin = qobject_cast<QSpinBox*>(editor);
    if (!spin)
        return editor;
    const std::shared_ptr<Setting> setting = m_settings.value(property->propertyName());
    if (const auto* numeric = dynamic_cast<const NumericSetting*>(setting.get())) {
        spin->setMinimum(ClampToInt(numeric->min()));
        spin->setMaximum(ClampToInt(numeric->max()));
        spin->setSuffix(numeric->unitString());
    }
    spin->setKeyboardTracking(true);
    // The entry is a QPointer, so it reads as null once the box is destroyed; a newer box for the
    // same property replaces it.
    m_open.insert(property, spin);
    return spin;
}

QSpinBox* NumericEditorFactory::openEditor(QtProperty* property) const
{
    return m_open.value(property);
}

} // namespace zyl
