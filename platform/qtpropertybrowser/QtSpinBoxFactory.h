#pragma once

#include "QtAbstractEditorFactory.h"
#include "QtIntPropertyManager.h"

#include <QList>
#include <QMap>

class QSpinBox;

// Spin boxes for the properties of a QtIntPropertyManager, bound both ways:
// a value typed or stepped in the spin box goes to the manager, and a change
// of the manager's value, range or step shows in every spin box of the
// property. Keyboard tracking is off (a typed value counts when the spin box
// interprets it); a subclass may override createEditor, call this one and
// adjust the spin box it returns.
class QTPROPERTYBROWSER_EXPORT QtSpinBoxFactory : public QtAbstractEditorFactory<QtIntPropertyManager> {
    Q_OBJECT
public:
    explicit QtSpinBoxFactory(QObject* parent = nullptr);
    ~QtSpinBoxFactory() override;

protected:
    QWidget* createEditor(QtIntPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void connectPropertyManager(QtIntPropertyManager* manager) override;
    void disconnectPropertyManager(QtIntPropertyManager* manager) override;

private:
    void slotValueChanged(QtProperty* property, int value);
    void slotRangeChanged(QtProperty* property, int minimum, int maximum);
    void slotSingleStepChanged(QtProperty* property, int step);
    void slotPropertyDestroyed(QtProperty* property);
    void slotEditorValueChanged(QSpinBox* editor, int value);
    void slotEditorDestroyed(QObject* editor);

    QMap<QtProperty*, QList<QSpinBox*>> m_editors;
    QMap<QObject*, QtProperty*> m_editorProperties;
};
