/*
 * Mirrors trees of properties as trees of browser items and keeps them in step with the property
 * managers. A property can have several items; one map finds them all, and the manager signals are
 * answered for each of them. Items are counted per manager, so a manager is connected while at
 * least one item needs it. Editor factories are registered per manager and counted over all
 * browsers. Subclasses display the tree through itemInserted, itemRemoved and itemChanged, which
 * are called as createItem and removeItem walk it.
 */
#include "QtAbstractPropertyBrowser.h"

#include "QtAbstractPropertyManager.h"
#include "QtProperty.h"

#include <QPair>

namespace {

using FactoryUse = QPair<QtAbstractEditorFactoryBase*, QtAbstractPropertyManager*>;

// How many browsers use each factory for each manager, over all browsers of
// the process (GUI thread only): the factory lets go of the manager when the
// last of them unsets it.
QMap<FactoryUse, int>& factoryUses()
{
    static QMap<FactoryUse, int> uses;
    return uses;
}

} // namespace

QtAbstractPropertyBrowser::QtAbstractPropertyBrowser(QWidget* parent) : QWidget(parent) {}

QtAbstractPropertyBrowser::~QtAbstractPropertyBrowser()
{
    // The derived browser is gone: let go of managers and factories and
    // delete the items without announcing them.
    for (auto it = m_managerItems.constBegin(); it != m_managerItems.constEnd(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
    m_managerItems.clear();
    // Both lists are copied first: unsetFactoryForManager erases entries from m_factories, and the
    // factories are still needed for the disconnects below.
    const QList<QtAbstractPropertyManager*> managers = m_factories.keys();
    const QList<QtAbstractEditorFactoryBase*> factories = m_factories.values();
    for (QtAbstractPropertyManager* manager : managers)
        unsetFactoryForManager(manager);
    // Managers and factories may be children of this widget, destroyed after
    // this destructor: their destroyed signals must not reach it.
    for (QtAbstractPropertyManager* manager : managers)
        disconnect(manager, nullptr, this, nullptr);
    for (QtAbstractEditorFactoryBase* factory : factories)
        disconnect(factory, nullptr, this, nullptr);
    // Set directly, not through setCurrentItem, so that no signal leaves a browser that is being
    // destroyed.
    m_currentItem = nullptr;
    for (QtBrowserItem* item : qAsConst(m_topLevelItems))
        deleteItemQuietly(item);
    m_topLevelItems.clear();
    m_items.clear();
}

QList<QtProperty*> QtAbstractPropertyBrowser::properties() const
{
    QList<QtProperty*> result;
    for (QtBrowserItem* item : m_topLevelItems)
        result.append(item->property());
    return result;
}

QList<QtBrowserItem*> QtAbstractPropertyBrowser::items(QtProperty* property) const
{
    return m_items.value(property);
}

// Looks at the top level only. A property shown just as a child of another one gives null here,
// though items() finds it.
QtBrowserItem* QtAbstractPropertyBrowser::topLevelItem(QtProperty* property) const
{
    for (QtBrowserItem* item : m_topLevelItems) {
        if (item->property() == property)
            return item;
    }
    return nullptr;
}

QList<QtBrowserItem*> QtAbstractPropertyBrowser::topLevelItems() const
{
    return m_topLevelItems;
}

// Each round goes through removeItem, which takes the item out of the list and tells the browser
// about it.
void QtAbstractPropertyBrowser::clear()
{
    while (!m_topLevelItems.isEmpty())
        removeItem(m_topLevelItems.last());
}

QtBrowserItem* QtAbstractPropertyBrowser::addProperty(QtProperty* property)
{
    QtProperty* after = m_topLevelItems.isEmpty() ? nullptr : m_topLevelItems.last()->property();
    return insertProperty(property, after);
}

// A property can stand at the top level only once, and a null or repeated one gives null. Without
// afterProperty the item goes first; an afterProperty that is not at the top level is refused.
// With A and B shown, inserting C after A gives A, C, B.
QtBrowserItem* QtAbstractPropertyBrowser::insertProperty(QtProperty* property, QtProperty* afterProperty)
{
    if (!property || topLevelItem(property))
        return nullptr;
    QtBrowserItem* afterItem = nullptr;
    if (afterProperty) {
        afterItem = topLevelItem(afterProperty);
        if (!afterItem)
            return nullptr;
    }
    return createItem(property, nullptr, afterItem);
}

// Only the top-level item and its subtree go; items of the same property under other parents stay.
void QtAbstractPropertyBrowser::removeProperty(QtProperty* property)
{
    if (QtBrowserItem* item = topLevelItem(property))
        removeItem(item);
}

void QtAbstractPropertyBrowser::unsetFactoryForManager(QtAbstractPropertyManager* manager)
{
    auto it = m_factories.find(manager);
    if (it == m_factories.end())
        return;
    QtAbstractEditorFactoryBase* factory = it.value();
    // Erased before the test below, so that the test sees only the other managers still using this
    // factory.
    m_factories.erase(it);
    if (!m_factories.values().contains(factory))
        disconnect(factory, &QObject::destroyed, this, &QtAbstractPropertyBrowser::slotFactoryDestroyed);
    // The entry can be gone already: when a manager is destroyed, the first browser told of it
    // removes the entry for all browsers.
    auto use = factoryUses().find(FactoryUse(factory, manager));
    if (use == factoryUses().end())
        return;
    // With two browsers using the pair, the first to let go brings the count from 2 to 1 and the
    // factory keeps its manager. The second brings it to 0 and breaks the connection.
    if (--use.value() > 0)
        return;
    factoryUses().erase(use);
    factory->breakConnection(manager);
}

QtBrowserItem* QtAbstractPropertyBrowser::currentItem() const
{
    return m_currentItem;
}

// Null clears the selection. An item of another browser is ignored, and setting the same item
// again emits nothing.
void QtAbstractPropertyBrowser::setCurrentItem(QtBrowserItem* item)
{
    if (item == m_currentItem)
        return;
    if (item && item->browser() != this)
        return;
    m_currentItem = item;
    emit currentItemChanged(item);
}

// The manager of the property selects the factory. The result is null when none is registered for
// it.
QWidget* QtAbstractPropertyBrowser::createEditor(QtProperty* property, QWidget* parent)
{
    if (!property)
        return nullptr;
    QtAbstractEditorFactoryBase* factory = m_factories.value(property->propertyManager());
    return factory ? factory->createEditor(property, parent) : nullptr;
}

// Returns false when nothing changes. A different factory replaces the old one, whose use is given
// up first so that the shared counts stay right.
bool QtAbstractPropertyBrowser::registerFactory(QtAbstractPropertyManager* manager,
                                                QtAbstractEditorFactoryBase* factory)
{
    if (m_factories.value(manager) == factory)
        return false;
    unsetFactoryForManager(manager);
    // One destroyed connection serves all managers of a factory, so it is made with the first of
    // them and dropped with the last.
    if (!m_factories.values().contains(factory))
        connect(factory, &QObject::destroyed, this, &QtAbstractPropertyBrowser::slotFactoryDestroyed);
    m_factories.insert(manager, factory);
    ++factoryUses()[FactoryUse(factory, manager)];
    // Unsetting a factory leaves this connection in place, so registering again must not add a
    // second one.
    connect(manager, &QObject::destroyed, this, &QtAbstractPropertyBrowser::slotManagerDestroyed, Qt::UniqueConnection);
    return true;
}

// The item is entered in its sibling list, the property map and the manager count before
// itemInserted runs, so lookups made from there find it. Children follow after their parent.
QtBrowserItem* QtAbstractPropertyBrowser::createItem(QtProperty* property, QtBrowserItem* parent, QtBrowserItem* after)
{
    auto* item = new QtBrowserItem(this, property, parent);
    QList<QtBrowserItem*>& siblings = parent ? parent->m_children : m_topLevelItems;
    // Position 0 without a predecessor, otherwise directly behind it.
    siblings.insert(after ? siblings.indexOf(after) + 1 : 0, item);
    m_items[property].append(item);
    referManager(property->propertyManager());
    itemInserted(item, after);
    QtBrowserItem* previous = nullptr;
    // Each child is placed after the one just made, which keeps the order of subProperties().
    for (QtProperty* sub : property->subProperties())
        previous = createItem(sub, item, previous);
    return item;
}

// Children go first, from last to first, so each item is a leaf by the time itemRemoved is called
// for it.
void QtAbstractPropertyBrowser::removeItem(QtBrowserItem* item)
{
    while (!item->m_children.isEmpty())
        removeItem(item->m_children.last());
    // Done while the item still exists; otherwise m_currentItem would point to deleted memory.
    if (m_currentItem == item)
        setCurrentItem(nullptr);
    itemRemoved(item);
    QList<QtBrowserItem*>& siblings = item->m_parent ? item->m_parent->m_children : m_topLevelItems;
    siblings.removeOne(item);
    auto it = m_items.find(item->m_property);
    if (it != m_items.end()) {
        it->removeOne(item);
        // An empty list must not stay behind: slotPropertyDestroyed loops for as long as the map
        // contains the property.
        if (it->isEmpty())
            m_items.erase(it);
    }
    // Read before the delete, because the item is the way to the manager.
    QtAbstractPropertyManager* manager = item->m_property->propertyManager();
    delete item;
    releaseManager(manager);
}

// Frees a subtree without updating any list or map; the destructor, which calls it, clears those
// itself.
void QtAbstractPropertyBrowser::deleteItemQuietly(QtBrowserItem* item)
{
    for (QtBrowserItem* child : qAsConst(item->m_children))
        deleteItemQuietly(child);
    delete item;
}

void QtAbstractPropertyBrowser::referManager(QtAbstractPropertyManager* manager)
{
    // The count starts at 0 for a new manager. The first item raises it to 1 and connects; later
    // items only count, so each signal arrives once.
    if (m_managerItems[manager]++ > 0)
        return;
    connect(manager, &QtAbstractPropertyManager::propertyInserted, this,
            &QtAbstractPropertyBrowser::slotPropertyInserted);
    connect(manager, &QtAbstractPropertyManager::propertyRemoved, this,
            &QtAbstractPropertyBrowser::slotPropertyRemoved);
    connect(manager, &QtAbstractPropertyManager::propertyChanged, this,
            &QtAbstractPropertyBrowser::slotPropertyChanged);
    connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
            &QtAbstractPropertyBrowser::slotPropertyDestroyed);
}

// The counterpart of referManager: the last item disconnects. A manager already forgotten in
// slotManagerDestroyed has no entry and is not touched.
void QtAbstractPropertyBrowser::releaseManager(QtAbstractPropertyManager* manager)
{
    auto it = m_managerItems.find(manager);
    if (it == m_managerItems.end() || --it.value() > 0)
        return;
    m_managerItems.erase(it);
    // The four signals are disconnected by name, since the destroyed connection made by
    // registerFactory must outlive the items.
    disconnect(manager, &QtAbstractPropertyManager::propertyInserted, this,
               &QtAbstractPropertyBrowser::slotPropertyInserted);
    disconnect(manager, &QtAbstractPropertyManager::propertyRemoved, this,
               &QtAbstractPropertyBrowser::slotPropertyRemoved);
    disconnect(manager, &QtAbstractPropertyManager::propertyChanged, this,
               &QtAbstractPropertyBrowser::slotPropertyChanged);
    disconnect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
               &QtAbstractPropertyBrowser::slotPropertyDestroyed);
}

void QtAbstractPropertyBrowser::slotPropertyInserted(QtProperty* property, QtProperty* parent, QtProperty* after)
{
    // The parent may be shown in several places and gets a new child in each. The list is a copy
    // because createItem changes the map.
    const QList<QtBrowserItem*> parentItems = m_items.value(parent);
    for (QtBrowserItem* parentItem : parentItems) {
        QtBrowserItem* afterItem = nullptr;
        if (after) {
            for (QtBrowserItem* child : qAsConst(parentItem->m_children)) {
                if (child->m_property == after)
                    afterItem = child;
            }
        }
        // A null predecessor, or one without an item here, puts the new item first.
        createItem(property, parentItem, afterItem);
    }
}

void QtAbstractPropertyBrowser::slotPropertyRemoved(QtProperty* property, QtProperty* parent)
{
    const QList<QtBrowserItem*> parentItems = m_items.value(parent);
    for (QtBrowserItem* parentItem : parentItems) {
        // Copied because removeItem takes the child out of the parent's own list during the loop.
        const QList<QtBrowserItem*> children = parentItem->m_children;
        for (QtBrowserItem* child : children) {
            if (child->m_property == property)
                removeItem(child);
        }
    }
}

void QtAbstractPropertyBrowser::slotPropertyChanged(QtProperty* property)
{
    const QList<QtBrowserItem*> items = m_items.value(property);
    for (QtBrowserItem* item : items)
        itemChanged(item);
}

void QtAbstractPropertyBrowser::slotPropertyDestroyed(QtProperty* property)
{
    // Removing one item never removes another item of the same property
    // (a property is never inside its own subtree), so take them one by one.
    while (m_items.contains(property))
        removeItem(m_items.value(property).first());
}

// Only the QObject part of the factory is left, so addresses are compared and breakConnection is
// not called. The shared counts are cleared for all browsers; those told later find nothing more
// to erase there.
void QtAbstractPropertyBrowser::slotFactoryDestroyed(QObject* factory)
{
    for (auto it = m_factories.begin(); it != m_factories.end();) {
        if (static_cast<QObject*>(it.value()) == factory)
            it = m_factories.erase(it);
        else
            ++it;
    }
    for (auto it = factoryUses().begin(); it != factoryUses().end();) {
        if (static_cast<QObject*>(it.key().first) == factory)
            it = factoryUses().erase(it);
        else
            ++it;
    }
}

void QtAbstractPropertyBrowser::slotManagerDestroyed(QObject* manager)
{
    for (auto it = m_factories.begin(); it != m_factories.end();) {
        if (static_cast<QObject*>(it.key()) != manager) {
            ++it;
            continue;
        }
        // The factory outlives this manager. It stays connected if it serves another manager in
        // this browser.
        QtAbstractEditorFactoryBase* factory = it.value();
        it = m_factories.erase(it);
        if (!m_factories.values().contains(factory))
            disconnect(factory, &QObject::destroyed, this, &QtAbstractPropertyBrowser::slotFactoryDestroyed);
    }
    for (auto it = factoryUses().begin(); it != factoryUses().end();) {
        if (static_cast<QObject*>(it.key().second) == manager)
            it = factoryUses().erase(it);
        else
            ++it;
    }
    // The manager's signal connections end with it, so only the count is dropped. A later
    // releaseManager then finds no entry.
    for (auto it = m_managerItems.begin(); it != m_managerItems.end();) {
        if (static_cast<QObject*>(it.key()) == manager)
            it = m_managerItems.erase(it);
        else
            ++it;
    }
}
