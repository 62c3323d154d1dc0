#pragma once

#include "QtAbstractEditorFactoryBase.h"
#include "QtProperty.h"

#include <QSet>

// An editor factory for the properties of one kind of manager. It keeps the
// set of managers it serves and routes each request for an editor to
// createEditor(Manager*, ...) with the manager of the property.
// addPropertyManager connects a manager once (connectPropertyManager), however
// many browsers add it; removePropertyManager, the last browser letting go
// (breakConnection) or the manager's destruction take it out again.
template <class Manager>
class QtAbstractEditorFactory : public QtAbstractEditorFactoryBase {
public:
    explicit QtAbstractEditorFactory(QObject* parent = nullptr) : QtAbstractEditorFactoryBase(parent) {}

    QWidget* createEditor(QtProperty* property, QWidget* parent) override
    {
        Manager* manager = propertyManager(property);
        return manager ? createEditor(manager, property, parent) : nullptr;
    }

    void addPropertyManager(Manager* manager)
    {
        if (!manager || m_managers.contains(manager))
            return;
        m_managers.insert(manager);
        connectPropertyManager(manager);
        QObject::connect(manager, &QObject::destroyed, this, &QtAbstractEditorFactory::managerDestroyed);
    }

    void removePropertyManager(Manager* manager)
    {
        if (!manager || !m_managers.contains(manager))
            return;
        QObject::disconnect(manager, &QObject::destroyed, this, &QtAbstractEditorFactory::managerDestroyed);
        m_managers.remove(manager);
        disconnectPropertyManager(manager);
    }

    QSet<Manager*> propertyManagers() const { return m_managers; }

    // The property's manager when the factory serves it, else null.
    Manager* propertyManager(QtProperty* property) const
    {
        if (!property)
            return nullptr;
        for (Manager* manager : m_managers) {
            if (static_cast<QtAbstractPropertyManager*>(manager) == property->propertyManager())
                return manager;
        }
        return nullptr;
    }

protected:
    void breakConnection(QtAbstractPropertyManager* manager) override
    {
        for (Manager* known : m_managers) {
            if (static_cast<QtAbstractPropertyManager*>(known) == manager) {
                removePropertyManager(known);
                return;
            }
        }
    }

    void managerDestroyed(QObject* manager) override
    {
        // Only the QObject part is left: compare addresses, call nothing.
        for (Manager* known : m_managers) {
            if (static_cast<QObject*>(known) == manager) {
                m_managers.remove(known);
                return;
            }
        }
    }

    virtual QWidget* createEditor(Manager* manager, QtProperty* property, QWidget* parent) = 0;
    virtual void connectPropertyManager(Manager* manager) = 0;
    virtual void disconnectPropertyManager(Manager* manager) = 0;

private:
    QSet<Manager*> m_managers;
};
