#pragma once

#include "qtpropertybrowser_export.h"

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>

class QtAbstractPropertyManager;

// One property: a name, a value that its manager keeps and formats, and an
// ordered list of sub-properties. A property is made and owned by its manager
// (QtAbstractPropertyManager::addProperty); deleting it, or clearing or
// destroying the manager, takes it out of every parent and every browser
// that shows it. A property may be the sub-property of several parents, but
// never of itself or of one of its own sub-properties.
//
// Every change of a property is announced through its manager's signals
// (propertyChanged, propertyInserted, propertyRemoved, propertyDestroyed), so
// that browsers follow it. GUI thread only.
class QTPROPERTYBROWSER_EXPORT QtProperty {
public:
    virtual ~QtProperty();

    QtAbstractPropertyManager* propertyManager() const;

    QString propertyName() const;
    void setPropertyName(const QString& name);
    QString toolTip() const;
    void setToolTip(const QString& text);

    // A disabled property is shown but never edited.
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // A modified property is shown in a bold font.
    bool isModified() const;
    void setModified(bool modified);

    // What the manager says of the value: a property without value (a group
    // heading) shows no value cell and is drawn marked where the browser is
    // asked to. hasVariousValues is true when the value stands for several
    // objects that disagree.
    bool hasValue() const;
    bool hasVariousValues() const;
    QIcon valueIcon() const;
    QString valueText() const;

    QList<QtProperty*> subProperties() const;
    // Appends a sub-property. Refused (nothing changes) for the property
    // itself, for one already a sub-property, or for one of its ancestors.
    void addSubProperty(QtProperty* property);
    // Inserts a sub-property after `after`, at the front when `after` is null;
    // refused as addSubProperty, and when `after` is not a sub-property.
    void insertSubProperty(QtProperty* property, QtProperty* after);
    void removeSubProperty(QtProperty* property);

protected:
    explicit QtProperty(QtAbstractPropertyManager* manager);
    // Tells the browsers that something shown of the property changed.
    void propertyChanged();

private:
    friend class QtAbstractPropertyManager;
    QtProperty(const QtProperty&) = delete;
    QtProperty& operator=(const QtProperty&) = delete;

    bool isAncestorOrSelf(const QtProperty* property) const;

    QtAbstractPropertyManager* m_manager;
    QString m_name;
    QString m_toolTip;
    bool m_enabled = true;
    bool m_modified = false;
    QList<QtProperty*> m_subProperties;
    QList<QtProperty*> m_parents;
};

// Properties travel in queued signals, variants and signal spies.
Q_DECLARE_METATYPE(QtProperty*)
