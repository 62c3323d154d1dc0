/*
 * Creates properties, records the live ones in a set and deletes those left when the manager goes.
 * A new property is named and registered before initializeProperty sees it, so an override can
 * already read the name. Deletion comes back through propertyDeleted, which shrinks the set and so
 * lets the loop in clear end.
 */
#include "QtAbstractPropertyManager.h"

#include "QtProperty.h"

QtAbstractPropertyManager::QtAbstractPropertyManager(QObject* parent) : QObject(parent) {}

QtAbstractPropertyManager::~QtAbstractPropertyManager()
{
    clear();
}

QSet<QtProperty*> QtAbstractPropertyManager::properties() const
{
    return m_properties;
}

void QtAbstractPropertyManager::clear()
{
    // Each deletion takes the property out of the set.
    while (!m_properties.isEmpty())
        delete *m_properties.begin();
}

QtProperty* QtAbstractPropertyManager::addProperty(const QString& name)
{
    QtProperty* property = createProperty();
    if (!property)
        return nullptr;
    property->m_name = name;
    m_properties.insert(property);
    initializeProperty(property);
    return property;
}

bool QtAbstractPropertyManager::hasValue(const QtProperty*) const
{
    return true;
}

bool QtAbstractPropertyManager::hasVariousValues(const QtProperty*) const
{
    return false;
}

QIcon QtAbstractPropertyManager::valueIcon(const QtProperty*) const
{
    return QIcon();
}

QString QtAbstractPropertyManager::valueText(const QtProperty* property) const
{
    if (hasVariousValues(property))
        return tr("<various values>");
    return QString();
}

void QtAbstractPropertyManager::uninitializeProperty(QtProperty*) {}

QtProperty* QtAbstractPropertyManager::createProperty()
{
    return new QtProperty(this);
}

// The set is the test of membership: a property no longer in it returns early, so
// uninitializeProperty runs once per registered property.
void QtAbstractPropertyManager::propertyDeleted(QtProperty* property)
{
    if (!m_properties.remove(property))
        return;
    uninitializeProperty(property);
}
