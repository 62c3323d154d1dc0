/*
 * Hands back the browser, property and parent given at construction; the child list starts empty
 * and is filled by the browser, a friend of the class.
 */
#include "QtBrowserItem.h"

QtBrowserItem::QtBrowserItem(QtAbstractPropertyBrowser* browser, QtProperty* property, QtBrowserItem* parent)
    : m_browser(browser)
    , m_property(property)
    , m_parent(parent)
{
}

QtBrowserItem::~QtBrowserItem() = default;

QtProperty* QtBrowserItem::property() const
{
    return m_property;
}

QtBrowserItem* QtBrowserItem::parent() const
{
    return m_parent;
}

QList<QtBrowserItem*> QtBrowserItem::children() const
{
    return m_children;
}

QtAbstractPropertyBrowser* QtBrowserItem::browser() const
{
    return m_browser;
}
