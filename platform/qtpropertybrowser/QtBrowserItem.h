#pragma once

#include "qtpropertybrowser_export.h"

#include <QList>
#include <QMetaType>

class QtAbstractPropertyBrowser;
class QtProperty;

// One place where a browser shows a property: the property shown as a
// top-level item or as the sub-property of a parent item. The browser makes
// and deletes its items as properties are added, inserted and removed.
class QTPROPERTYBROWSER_EXPORT QtBrowserItem {
public:
    QtProperty* property() const;
    // The item of the parent property, null for a top-level item.
    QtBrowserItem* parent() const;
    QList<QtBrowserItem*> children() const;
    QtAbstractPropertyBrowser* browser() const;

private:
    friend class QtAbstractPropertyBrowser;
    QtBrowserItem(QtAbstractPropertyBrowser* browser, QtProperty* property, QtBrowserItem* parent);
    ~QtBrowserItem();
    QtBrowserItem(const QtBrowserItem&) = delete;
    QtBrowserItem& operator=(const QtBrowserItem&) = delete;

    QtAbstractPropertyBrowser* m_browser;
    QtProperty* m_property;
    QtBrowserItem* m_parent;
    QList<QtBrowserItem*> m_children;
};

Q_DECLARE_METATYPE(QtBrowserItem*)
