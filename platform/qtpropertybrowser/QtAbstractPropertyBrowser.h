#pragma once

#include "QtAbstractEditorFactory.h"
#include "QtBrowserItem.h"
#include "qtpropertybrowser_export.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QWidget>

class QtAbstractPropertyManager;
class QtProperty;

// The base of the browsers: it keeps the tree of items of the properties it
// shows (a property added at the top level brings its sub-properties along)
// and follows the properties' managers, so that an inserted, removed,
// changed or deleted property shows at once. A derived browser draws the
// items (itemInserted, itemRemoved, itemChanged) and asks createEditor for
// the editor of a value; the editor comes from the factory set for the
// property's manager. GUI thread only.
class QTPROPERTYBROWSER_EXPORT QtAbstractPropertyBrowser : public QWidget {
    Q_OBJECT
public:
    explicit QtAbstractPropertyBrowser(QWidget* parent = nullptr);
    ~QtAbstractPropertyBrowser() override;

    // The top-level properties, in order.
    QList<QtProperty*> properties() const;
    // Every item that shows the property, at any level.
    QList<QtBrowserItem*> items(QtProperty* property) const;
    QtBrowserItem* topLevelItem(QtProperty* property) const;
    QList<QtBrowserItem*> topLevelItems() const;
    // Removes every top-level property (the properties themselves stay).
    void clear();

    // Editors of the manager's properties come from the factory from now on.
    // A factory may serve the same manager in several browsers; it is
    // connected to it once and let go when the last browser unsets it.
    template <class Manager>
    void setFactoryForManager(Manager* manager, QtAbstractEditorFactory<Manager>* factory)
    {
        if (!manager || !factory || !registerFactory(manager, factory))
            return;
        factory->addPropertyManager(manager);
    }
    void unsetFactoryForManager(QtAbstractPropertyManager* manager);

    QtBrowserItem* currentItem() const;
    void setCurrentItem(QtBrowserItem* item);

Q_SIGNALS:
    void currentItemChanged(QtBrowserItem* current);

public Q_SLOTS:
    // Appends a top-level property; null when it is already at the top level.
    QtBrowserItem* addProperty(QtProperty* property);
    // Inserts a top-level property after `afterProperty` (null: at the
    // front); null when it is already at the top level or `afterProperty`
    // is not.
    QtBrowserItem* insertProperty(QtProperty* property, QtProperty* afterProperty);
    void removeProperty(QtProperty* property);

protected:
    // `item` was inserted right after `afterItem` among its siblings (null:
    // first). Parents are announced before their children.
    virtual void itemInserted(QtBrowserItem* item, QtBrowserItem* afterItem) = 0;
    // `item` is about to go; its children went before it.
    virtual void itemRemoved(QtBrowserItem* item) = 0;
    // Something shown of the item's property changed.
    virtual void itemChanged(QtBrowserItem* item) = 0;
    // The editor of a property from its manager's factory, or null.
    virtual QWidget* createEditor(QtProperty* property, QWidget* parent);

private:
    bool registerFactory(QtAbstractPropertyManager* manager, QtAbstractEditorFactoryBase* factory);
    QtBrowserItem* createItem(QtProperty* property, QtBrowserItem* parent, QtBrowserItem* after);
    void removeItem(QtBrowserItem* item);
    void deleteItemQuietly(QtBrowserItem* item);
    void referManager(QtAbstractPropertyManager* manager);
    void releaseManager(QtAbstractPropertyManager* manager);
    void slotPropertyInserted(QtProperty* property, QtProperty* parent, QtProperty* after);
    void slotPropertyRemoved(QtProperty* property, QtProperty* parent);
    void slotPropertyChanged(QtProperty* property);
    void slotPropertyDestroyed(QtProperty* property);
    void slotFactoryDestroyed(QObject* factory);
    void slotManagerDestroyed(QObject* manager);

    QList<QtBrowserItem*> m_topLevelItems;
    QHash<QtProperty*, QList<QtBrowserItem*>> m_items;
    // How many items show properties of each manager: the browser listens to
    // a manager while it has any.
    QHash<QtAbstractPropertyManager*, int> m_managerItems;
    QMap<QtAbstractPropertyManager*, QtAbstractEditorFactoryBase*> m_factories;
    QtBrowserItem* m_currentItem = nullptr;
};
