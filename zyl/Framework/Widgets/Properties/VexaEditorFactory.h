#pragma once

#include "pvframework_export.h"

#include "QtAbstractEditorFactory.h"
#include "Widgets/Properties/VexaPropertyManager.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QPair>

class QDateTimeEdit;

namespace zyl {

// The in-place editors of the property panel of the selection. An attribute
// with a chooser (3D model file, manual and rule style, roof material,
// tooltip, link) gets a LineEditChooser; any other one an editor by its
// column's data type: a check box for booleans, a date-time edit for dates,
// and otherwise a line edit whose validator accepts the numbers of the type
// (or an empty text, which clears the attribute).
//
// Every edit goes into the manager at once. editingFinished tells the panel
// that an edit is complete: at once for a check box or a chosen value, and
// for typed text when the editor goes (the browser destroys it when editing
// ends). Open editors do not follow later changes of the manager.
// GUI thread only.
class PVFRAMEWORK_EXPORT VexaEditorFactory : public QtAbstractEditorFactory<VexaPropertyManager> {
    Q_OBJECT
public:
    explicit VexaEditorFactory(QObject* parent = nullptr);
    ~VexaEditorFactory() override;

    using QtAbstractEditorFactory<VexaPropertyManager>::createEditor;
    QWidget* createEditor(VexaPropertyManager* manager, QtProperty* property, QWidget* parent) override;

    // The format in which date-time attributes are edited.
    static QString dateTimeFormat();

signals:
    void editingFinished();

protected:
    void connectPropertyManager(VexaPropertyManager* manager) override;
    void disconnectPropertyManager(VexaPropertyManager* manager) override;

protected slots:
    void slotEditorDestroyed(QObject* editor);
    void checkBoxStateChanged(int state);
    void lineEditChanged(const QString& text);
    void comboBoxChanged(const QString& text);
    void dateChanged(const QDate& date);
    void dateTimeChanged(const QDateTime& dateTime);
    void onChooseClicked();

private:
    using Target = QPair<QtProperty*, VexaPropertyManager*>;
    bool targetOf(QObject* editor, Target& target) const;

    QMap<QObject*, Target> m_editors;
};

} // namespace zyl
