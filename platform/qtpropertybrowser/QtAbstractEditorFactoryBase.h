#pragma once

#include "qtpropertybrowser_export.h"

#include <QObject>

class QtAbstractPropertyManager;
class QtProperty;
class QWidget;

// The base of every editor factory: a browser asks it for the editor widget
// of a property (createEditor) when a value is to be edited. The widget
// belongs to the caller, which destroys it when editing ends. The factory
// serves the managers it was given for a browser (QtAbstractEditorFactory).
//
// The virtual operations, in this order: createEditor, breakConnection,
// managerDestroyed. GUI thread only.
class QTPROPERTYBROWSER_EXPORT QtAbstractEditorFactoryBase : public QObject {
    Q_OBJECT
public:
    // The editor of a property of one of the factory's managers, or null.
    virtual QWidget* createEditor(QtProperty* property, QWidget* parent) = 0;

protected:
    explicit QtAbstractEditorFactoryBase(QObject* parent = nullptr);
    ~QtAbstractEditorFactoryBase() override;

    // The last browser that used the factory for `manager` let go of it.
    virtual void breakConnection(QtAbstractPropertyManager* manager) = 0;

protected Q_SLOTS:
    // One of the factory's managers is being destroyed.
    virtual void managerDestroyed(QObject* manager) = 0;

private:
    friend class QtAbstractPropertyBrowser;
};
