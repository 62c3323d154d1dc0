#include "QtProperty.h"

#include "QtAbstractPropertyManager.h"

QtProperty::QtProperty(QtAbstractPropertyManager* manager) : m_manager(manager) {}

QtProperty::~QtProperty()
{
    // Browsers drop their items first, while the property is still whole.
    emit m_manager->propertyDestroyed(this);
    const QList<QtProperty*> parents = m_parents;
    for (QtProperty* parent : parents) {
        parent->m_subProperties.removeAll(this);
        emit parent->m_manager->propertyRemoved(this, parent);
    }
    for (QtProperty* child : qAsConst(m_subProperties))
        child->m_parents.removeAll(this);
    m_manager->propertyDeleted(this);
}

QtAbstractPropertyManager* QtProperty::propertyManager() const
{
    return m_manager;
}

QString QtProperty::propertyName() const
{
    return m_name;
}

void QtProperty::setPropertyName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    propertyChanged();
}

QString QtProperty::toolTip() const
{
    return m_toolTip;
}

void QtProperty::setToolTip(const QString& text)
{
    if (m_toolTip == text)
        return;
    m_toolTip = text;
    propertyChanged();
}

bool QtProperty::isEnabled() const
{
    return m_enabled;
}

void QtProperty::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    propertyChanged();
}

bool QtProperty::isModified() const
{
    return m_modified;
}

void QtProperty::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    propertyChanged();
}

bool QtProperty::hasValue() const
{
    return m_manager->hasValue(this);
}

bool QtProperty::hasVariousValues() const
{
    return m_manager->hasVariousValues(this);
}

QIcon QtProperty::valueIcon() const
{
    return m_manager->valueIcon(this);
}

QString QtProperty::valueText() const
{
    return m_manager->valueText(this);
}

QList<QtProperty*> QtProperty::subProperties() const
{
    return m_subProperties;
}

void QtProperty::addSubProperty(QtProperty* property)
{
    insertSubProperty(property, m_subProperties.isEmpty() ? nullptr : m_subProperties.last());
}

void QtProperty::insertSubProperty(QtProperty* property, QtProperty* after)
{
    if (!property || m_subProperties.contains(property))
        return;
    // A property inside its own subtree would make the tree endless.
    if (property->isAncestorOrSelf(this))
        return;
    int index = 0;
    if (after) {
        index = m_subProperties.indexOf(after);
        if (index < 0)
            return;
        ++index;
    }
    m_subProperties.insert(index, property);
    property->m_parents.append(this);
    emit m_manager->propertyInserted(property, this, after);
}

void QtProperty::removeSubProperty(QtProperty* property)
{
    if (!property || !m_subProperties.removeOne(property))
        return;
    property->m_parents.removeOne(this);
    emit m_manager->propertyRemoved(property, this);
}

void QtProperty::propertyChanged()
{
    emit m_manager->propertyChanged(this);
}

bool QtProperty::isAncestorOrSelf(const QtProperty* property) const
{
    if (property == this)
        return true;
    for (const QtProperty* child : m_subProperties) {
        if (child->isAncestorOrSelf(property))
            return true;
    }
    return false;
}
