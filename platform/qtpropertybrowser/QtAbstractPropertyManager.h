#pragma once

#include "QtProperty.h"
#include "qtpropertybrowser_export.h"

#include <QIcon>
#include <QObject>
#include <QSet>
#include <QString>

// The base of every property manager: it makes, owns and deletes its
// properties and answers for them what a browser shows (whether there is a
// value, whether it stands for values that differ, its text and icon).
// Derived managers keep the values and emit propertyChanged when one changes.
//
// The virtual operations, in this order: hasValue, hasVariousValues,
// valueIcon, valueText, initializeProperty, uninitializeProperty,
// createProperty. A derived manager that keeps per-property records calls
// clear() in its own destructor, so that its uninitializeProperty still runs
// for the properties left (the base destructor deletes them too, but by then
// only the base's operations are reachable). GUI thread only.
class QTPROPERTYBROWSER_EXPORT QtAbstractPropertyManager : public QObject {
    Q_OBJECT
public:
    explicit QtAbstractPropertyManager(QObject* parent = nullptr);
    ~QtAbstractPropertyManager() override;

    // Every property this manager made and that still exists.
    QSet<QtProperty*> properties() const;
    // Deletes every property of the manager (they leave every browser).
    void clear();
    // Makes a property named `name` through createProperty and
    // initializeProperty.
    QtProperty* addProperty(const QString& name = QString());

Q_SIGNALS:
    // Something shown of the property changed (value, name, state).
    void propertyChanged(QtProperty* property);
    // `property` became a sub-property of `parent` right after `after` (null:
    // at the front).
    void propertyInserted(QtProperty* property, QtProperty* parent, QtProperty* after);
    void propertyRemoved(QtProperty* property, QtProperty* parent);
    // The property is being deleted; it is still whole when this is emitted.
    void propertyDestroyed(QtProperty* property);

protected:
    // True unless overridden: a property has a value.
    virtual bool hasValue(const QtProperty* property) const;
    // False unless overridden.
    virtual bool hasVariousValues(const QtProperty* property) const;
    virtual QIcon valueIcon(const QtProperty* property) const;
    // "<various values>" for a property with various values, else empty.
    virtual QString valueText(const QtProperty* property) const;
    // Called for each new property, before addProperty returns it.
    virtual void initializeProperty(QtProperty* property) = 0;
    // Called for each property being deleted.
    virtual void uninitializeProperty(QtProperty* property);
    // Makes the property object; a manager with its own property class
    // overrides it.
    virtual QtProperty* createProperty();

private:
    friend class QtProperty;
    void propertyDeleted(QtProperty* property);

    QSet<QtProperty*> m_properties;
};
