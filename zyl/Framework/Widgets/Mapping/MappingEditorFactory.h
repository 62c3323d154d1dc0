#pragma once

#include "pvframework_export.h"

#include "QtAbstractEditorFactory.h"
#include "Widgets/Mapping/MappingManager.h"

#include <QMap>
#include <QSet>

class QCheckBox;

namespace zyl {

class ExpressionLineEdit;

// The in-place editors of a MappingManager's properties in a property
// browser: a check box ("TRUE"/"FALSE") for the flag that a building's roof
// height is absolute, a value or expression field (with the length unit
// menu for attributes that hold a length) for every other attribute. Every
// editor the factory made is kept in step with the manager: after an edit
// in any editor of the same property, after new configurations, and in the
// multiple-values state. Edits are written back through the manager.
//
// One factory serves the manager most recently connected; a dialog makes
// one factory beside its one manager and registers the pair with each of
// its browsers (setFactoryForManager). GUI thread only.
class PVFRAMEWORK_EXPORT MappingEditorFactory : public QtAbstractEditorFactory<MappingManager> {
    Q_OBJECT
public:
    explicit MappingEditorFactory(QObject* parent = nullptr);
    ~MappingEditorFactory() override;

    // The literal values of the check box, written as expression texts.
    static const QString& TrueText();
    static const QString& FalseText();

protected:
    QWidget* createEditor(MappingManager* manager, QtProperty* property, QWidget* parent) override;
    void connectPropertyManager(MappingManager* manager) override;
    void disconnectPropertyManager(MappingManager* manager) override;

private Q_SLOTS:
    void onConfigsChanged();
    void onValueChanged(QtProperty* property);
    void onValueEdited(const QString& text);
    void onUnitEdited(int unit);
    void onCheckStateEdited(int state);
    void onEditorDestroyed(QObject* object);

private:
    void updateText(ExpressionLineEdit* edit, QtProperty* property);
    void updateText(QCheckBox* check, QtProperty* property);
    void bindSource(ExpressionLineEdit* edit, MappingManager* manager);
    void update(QWidget* editor, QtProperty* property);

    MappingManager* m_manager = nullptr;
    QMap<QWidget*, QtProperty*> m_editorProperty;
    QMap<QtProperty*, QSet<QWidget*>> m_propertyEditors;
};

} // namespace zyl
