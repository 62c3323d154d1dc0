/*
 * Keeps one Data record per property, from initializeProperty until uninitializeProperty. Setters
 * ignore a property without a record. The minimum and maximum setters go through setRange, so
 * bounds change in one place and the value is clamped with them. Signals follow the update of the
 * record, so a slot reading it back sees the new state.
 */
#include "QtIntPropertyManager.h"

#include "QtProperty.h"

#include <algorithm>

QtIntPropertyManager::QtIntPropertyManager(QObject* parent) : QtAbstractPropertyManager(parent) {}

QtIntPropertyManager::~QtIntPropertyManager()
{
    clear();
}

int QtIntPropertyManager::value(const QtProperty* property) const
{
    return m_values.value(property).value;
}

// An unknown property yields the bound of a default Data, -2147483648, not 0.
int QtIntPropertyManager::minimum(const QtProperty* property) const
{
    return m_values.value(property).minimum;
}

int QtIntPropertyManager::maximum(const QtProperty* property) const
{
    return m_values.value(property).maximum;
}

int QtIntPropertyManager::singleStep(const QtProperty* property) const
{
    return m_values.value(property).singleStep;
}

void QtIntPropertyManager::setValue(QtProperty* property, int value)
{
    auto it = m_values.find(property);
    if (it == m_values.end())
        return;
    // Clamping comes before the comparison: with maximum 10 and value 10, setting 15 becomes 10
    // and emits nothing.
    value = std::clamp(value, it->minimum, it->maximum);
    if (it->value == value)
        return;
    it->value = value;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

void QtIntPropertyManager::setMinimum(QtProperty* property, int minimum)
{
    auto it = m_values.constFind(property);
    if (it == m_values.constEnd())
        return;
    // A minimum above the maximum pulls the maximum up: 20 on the range 0 to 10 gives 20 to 20,
    // and the value becomes 20.
    setRange(property, minimum, std::max(minimum, it->maximum));
}

void QtIntPropertyManager::setMaximum(QtProperty* property, int maximum)
{
    auto it = m_values.constFind(property);
    if (it == m_values.constEnd())
        return;
    // The mirror case: -5 on the range 0 to 10 gives -5 to -5.
    setRange(property, std::min(maximum, it->minimum), maximum);
}

void QtIntPropertyManager::setRange(QtProperty* property, int minimum, int maximum)
{
    auto it = m_values.find(property);
    if (it == m_values.end())
        return;
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (it->minimum == minimum && it->maximum == maximum)
        return;
    it->minimum = minimum;
    it->maximum = maximum;
    const int old = it->value;
    it->value = std::clamp(old, minimum, maximum);
    // Kept in a local because a slot on rangeChanged may change or remove the record before the
    // later signals.
    const int value = it->value;
    emit rangeChanged(property, minimum, maximum);
    if (value != old) {
        emit propertyChanged(property);
        emit valueChanged(property, value);
    }
}

void QtIntPropertyManager::setSingleStep(QtProperty* property, int step)
{
    auto it = m_values.find(property);
    if (it == m_values.end() || step < 1 || it->singleStep == step)
        return;
    it->singleStep = step;
    emit singleStepChanged(property, step);
}

QString QtIntPropertyManager::valueText(const QtProperty* property) const
{
    auto it = m_values.constFind(property);
    if (it == m_values.constEnd())
        return QString();
    return QString::number(it->value);
}

void QtIntPropertyManager::initializeProperty(QtProperty* property)
{
    m_values.insert(property, Data());
}

void QtIntPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_values.remove(property);
}
