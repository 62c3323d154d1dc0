/*
 * Builds the editors for mapping properties and keeps them in step with the manager. An edit goes
 * from the widget's signal to an onXxxEdited slot, which finds the property through
 * m_editorProperty and writes through the manager. The manager's valueChanged then comes back to
 * onValueChanged, which refreshes every editor of that property, including the one being typed in.
 * The two maps mirror each other, so createEditor and onEditorDestroyed must always change both.
 */
#include "Widgets/Mapping/MappingEditorFactory.h"

#include "Widgets/ExpressionLineEdit.h"
#include "Widgets/MultiValueBase.h"
#include "ZylApplication.h"

#include "Building.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace zyl {

namespace {

Unit ApplicationLengthUnit()
{
    const ZylApplication* app = ZylApplication::Instance();
    return app ? app->GetLengthUnit() : Meters;
}

bool IsRoofHeightAbsolute(const wchar_t* attribute)
{
    // A null attribute, as the manager returns for a property it did not make, counts as no match,
    // and the property then gets the expression field.
    return attribute && std::wstring(attribute) == Building::_RoofHeightAbsolute();
}

} // namespace

MappingEditorFactory::MappingEditorFactory(QObject* parent) : QtAbstractEditorFactory<MappingManager>(parent) {}

MappingEditorFactory::~MappingEditorFactory() = default;

const QString& MappingEditorFactory::TrueText()
{
    static const QString text = QStringLiteral("TRUE");
    return text;
}

const QString& MappingEditorFactory::FalseText()
{
    static const QString text = QStringLiteral("FALSE");
    return text;
}

QWidget* MappingEditorFactory::createEditor(MappingManager* manager, QtProperty* property, QWidget* parent)
{
    const wchar_t* attribute = manager->attributeName(property);
    QWidget* editor = nullptr;
    if (IsRoofHeightAbsolute(attribute)) {
        auto* check = new QCheckBox(parent);
        updateText(check, property);
        connect(check, &QCheckBox::stateChanged, this, &MappingEditorFactory::onCheckStateEdited);
        editor = check;
    } else {
        // The manager gives a defined unit only to attributes that hold a length, so the unit
        // itself serves as the test for showing the length menu.
        const UnitType unitType = manager->attributeUnit(property) != Undefined ? LengthUnitType : NoUnitType;
        auto* edit = new ExpressionLineEdit(parent, attribute, unitType, false);
        edit->setMinimumWidth(120);
        bindSource(edit, manager);
        // Filled before the signals are connected; otherwise the initial text would come back
        // through onValueEdited as if the user had typed it and be written into all
        // configurations.
        updateText(edit, property);
        connect(edit, &QComboBox::editTextChanged, this, &MappingEditorFactory::onValueEdited);
        connect(edit, &ExpressionLineEdit::unitChanged, this, &MappingEditorFactory::onUnitEdited);
        editor = edit;
    }
    m_editorProperty.insert(editor, property);
    m_propertyEditors[property].insert(editor);
    connect(editor, &QObject::destroyed, this, &MappingEditorFactory::onEditorDestroyed);
    return editor;
}

void MappingEditorFactory::connectPropertyManager(MappingManager* manager)
{
    m_manager = manager;
    connect(manager, &MappingManager::configsChanged, this, &MappingEditorFactory::onConfigsChanged);
    connect(manager, &MappingManager::valueChanged, this, &MappingEditorFactory::onValueChanged);
}

void MappingEditorFactory::disconnectPropertyManager(MappingManager* manager)
{
    if (m_manager == manager)
        m_manager = nullptr;
    disconnect(manager, nullptr, this, nullptr);
}

// Runs at creation and again after each configsChanged, because the table, the target type and the
// connection all depend on the current set of configurations.
void MappingEditorFactory::bindSource(ExpressionLineEdit* edit, MappingManager* manager)
{
    // With one configuration the field takes over its source connection;
    // with several there is none (srcDb is null).
    edit->set(manager->table(), manager->targetType(), manager->srcDb());
}

void MappingEditorFactory::updateText(ExpressionLineEdit* edit, QtProperty* property)
{
    const MappingManager* manager = propertyManager(property);
    if (!manager)
        return;
    QString value;
    Unit unit = Undefined;
    QLineEdit* line = edit->lineEdit();
    // Asks for the raw form, so the field holds the bare expression, "h" and not "h (ft)"; the
    // unit is set separately below.
    if (manager->valueOf(value, property, unit, true)) {
        // An equal text is left alone, so that the echo of the field's own
        // edit does not disturb the typing.
        if (line->text() != value)
            MultiValueBase::SetValue(line, value, true);
    } else {
        MultiValueBase::SetMultiValue(line, true);
    }
    // The unit is still undefined when the configurations differ or there are none; the
    // application's length unit is shown then, without being stored.
    edit->setUnit(unit != Undefined ? unit : ApplicationLengthUnit());
}

void MappingEditorFactory::updateText(QCheckBox* check, QtProperty* property)
{
    const MappingManager* manager = propertyManager(property);
    if (!manager)
        return;
    QString value;
    Unit unit = Undefined;
    // Filling the box is no edit: nothing is written back.
    const QSignalBlocker blocker(check);
    if (manager->valueOf(value, property, unit, true)) {
        check->setTristate(false);
        // "true" and "TRUE" both check the box; any other text, including the empty text of a
        // missing entry, leaves it unchecked.
        check->setChecked(value.compare(TrueText(), Qt::CaseInsensitive) == 0);
    } else {
        // Qt switches the box to tristate by itself for this state, which is why the other branch
        // has to switch it off again.
        check->setCheckState(Qt::PartiallyChecked);
    }
}

void MappingEditorFactory::update(QWidget* editor, QtProperty* property)
{
    if (auto* edit = qobject_cast<ExpressionLineEdit*>(editor))
        updateText(edit, property);
    else if (auto* check = qobject_cast<QCheckBox*>(editor))
        updateText(check, property);
}

void MappingEditorFactory::onConfigsChanged()
{
    auto* manager = qobject_cast<MappingManager*>(sender());
    for (auto it = m_propertyEditors.constBegin(); it != m_propertyEditors.constEnd(); ++it) {
        // Keys are properties that may belong to different managers; without a sender that is a
        // MappingManager, every editor is refreshed.
        if (manager && propertyManager(it.key()) != manager)
            continue;
        for (QWidget* editor : it.value()) {
            // The field is bound to the new source before its text is refreshed. Check boxes have
            // no source and only need the update.
            if (auto* edit = qobject_cast<ExpressionLineEdit*>(editor))
                bindSource(edit, propertyManager(it.key()));
            update(editor, it.key());
        }
    }
}

void MappingEditorFactory::onValueChanged(QtProperty* property)
{
    const auto found = m_propertyEditors.constFind(property);
    if (found == m_propertyEditors.constEnd())
        return;
    for (QWidget* editor : found.value())
        update(editor, property);
}

void MappingEditorFactory::onValueEdited(const QString& text)
{
    QtProperty* property = m_editorProperty.value(qobject_cast<QWidget*>(sender()));
    // setValue emits valueChanged before it returns, so onValueChanged runs inside this call; the
    // equal-text test in updateText is what ends the round trip.
    if (MappingManager* manager = propertyManager(property))
        manager->setValue(property, text);
}

void MappingEditorFactory::onUnitEdited(int unit)
{
    QtProperty* property = m_editorProperty.value(qobject_cast<QWidget*>(sender()));
    if (MappingManager* manager = propertyManager(property))
        manager->setUnit(property, static_cast<Unit>(unit));
}

// The state argument is ignored and the box is read afresh. Clicking a partly checked box moves it
// to checked, so the first click writes "TRUE" to all configurations.
void MappingEditorFactory::onCheckStateEdited(int)
{
    auto* check = qobject_cast<QCheckBox*>(sender());
    if (!check)
        return;
    // The first click on a partly checked box writes one definite value.
    check->setTristate(false);
    QtProperty* property = m_editorProperty.value(check);
    if (MappingManager* manager = propertyManager(property))
        manager->setValue(property, check->isChecked() ? TrueText() : FalseText());
}

void MappingEditorFactory::onEditorDestroyed(QObject* object)
{
    // Only the QObject part is left: compare addresses.
    disconnect(object, nullptr, this, nullptr);
    for (auto it = m_editorProperty.begin(); it != m_editorProperty.end(); ++it) {
        if (static_cast<QObject*>(it.key()) != object)
            continue;
        // Both are copied out because erasing the entry invalidates the iterator. From here on the
        // two pointers serve as map keys only and are not dereferenced.
        QtProperty* property = it.value();
        QWidget* editor = it.key();
        m_editorProperty.erase(it);
        auto editors = m_propertyEditors.find(property);
        if (editors != m_propertyEditors.end()) {
            editors.value().remove(editor);
            // A property without editors must not stay as a key, since onConfigsChanged asks each
            // key for its manager.
            if (editors.value().isEmpty())
                m_propertyEditors.erase(editors);
        }
        // An editor is entered once, and the iterator is no longer usable, so the loop has to end
        // here.
        return;
    }
}

} // namespace zyl
