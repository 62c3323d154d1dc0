#pragma once

#include "QtAbstractEditorFactory.h"
#include "QtVariantPropertyManager.h"

#include <QList>
#include <QMap>

// Editors for the properties of a QtVariantPropertyManager, bound both ways:
// a spin box for integers, a double spin box for doubles (range, step and
// decimals from the attributes), a check box for booleans and a line edit
// for strings. Headings get no editor. An edit goes to the manager at once;
// a change of the manager's value or attributes shows in every editor of
// the property (a line edit keeps its cursor when the text is its own).
class QTPROPERTYBROWSER_EXPORT QtVariantEditorFactory : public QtAbstractEditorFactory<QtVariantPropertyManager> {
    Q_OBJECT
public:
    explicit QtVariantEditorFactory(QObject* parent = nullptr);
    ~QtVariantEditorFactory() override;

protected:
    QWidget* createEditor(QtVariantPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void connectPropertyManager(QtVariantPropertyManager* manager) override;
    void disconnectPropertyManager(QtVariantPropertyManager* manager) override;

private:
    void slotValueChanged(QtProperty* property, const QVariant& value);
    void slotAttributeChanged(QtProperty* property, const QString& attribute, const QVariant& value);
    void slotPropertyDestroyed(QtProperty* property);
    void slotEditorDestroyed(QObject* editor);
    void editorEdited(QWidget* editor, const QVariant& value);
    void showValue(QWidget* editor, QtVariantPropertyManager* manager, QtProperty* property);
    void showAttributes(QWidget* editor, QtVariantPropertyManager* manager, QtProperty* property);

    QMap<QtProperty*, QList<QWidget*>> m_editors;
    QMap<QObject*, QtProperty*> m_editorProperties;
};
