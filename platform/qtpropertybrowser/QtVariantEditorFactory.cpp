#include "QtVariantEditorFactory.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

QtVariantEditorFactory::QtVariantEditorFactory(QObject* parent)
    : QtAbstractEditorFactory<QtVariantPropertyManager>(parent)
{
}

QtVariantEditorFactory::~QtVariantEditorFactory() = default;

QWidget* QtVariantEditorFactory::createEditor(QtVariantPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    QWidget* editor = nullptr;
    switch (manager->propertyType(property)) {
    case QVariant::Int: {
        auto* spin = new QSpinBox(parent);
        spin->setKeyboardTracking(false);
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this, spin](int value) { editorEdited(spin, value); });
        editor = spin;
        break;
    }
    case QVariant::Double: {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setKeyboardTracking(false);
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [this, spin](double value) { editorEdited(spin, value); });
        editor = spin;
        break;
    }
    case QVariant::Bool: {
        auto* check = new QCheckBox(parent);
        connect(check, &QCheckBox::toggled, this, [this, check](bool value) { editorEdited(check, value); });
        editor = check;
        break;
    }
    case QVariant::String: {
        auto* edit = new QLineEdit(parent);
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& value) { editorEdited(edit, value); });
        editor = edit;
        break;
    }
    default: return nullptr;
    }
    showAttributes(editor, manager, property);
    showValue(editor, manager, property);
    m_editors[property].append(editor);
    m_editorProperties.insert(editor, property);
    connect(editor, &QObject::destroyed, this, &QtVariantEditorFactory::slotEditorDestroyed);
    return editor;
}

void QtVariantEditorFactory::connectPropertyManager(QtVariantPropertyManager* manager)
{
    connect(manager, &QtVariantPropertyManager::valueChanged, this, &QtVariantEditorFactory::slotValueChanged);
    connect(manager, &QtVariantPropertyManager::attributeChanged, this, &QtVariantEditorFactory::slotAttributeChanged);
    connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
            &QtVariantEditorFactory::slotPropertyDestroyed);
}

void QtVariantEditorFactory::disconnectPropertyManager(QtVariantPropertyManager* manager)
{
    disconnect(manager, &QtVariantPropertyManager::valueChanged, this, &QtVariantEditorFactory::slotValueChanged);
    disconnect(manager, &QtVariantPropertyManager::attributeChanged, this,
               &QtVariantEditorFactory::slotAttributeChanged);
    disconnect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
               &QtVariantEditorFactory::slotPropertyDestroyed);
}

void QtVariantEditorFactory::slotValueChanged(QtProperty* property, const QVariant&)
{
    QtVariantPropertyManager* manager = propertyManager(property);
    if (!manager)
        return;
    for (QWidget* editor : m_editors.value(property))
        showValue(editor, manager, property);
}

void QtVariantEditorFactory::slotAttributeChanged(QtProperty* property, const QString&, const QVariant&)
{
    QtVariantPropertyManager* manager = propertyManager(property);
    if (!manager)
        return;
    for (QWidget* editor : m_editors.value(property)) {
        showAttributes(editor, manager, property);
        showValue(editor, manager, property);
    }
}

void QtVariantEditorFactory::slotPropertyDestroyed(QtProperty* property)
{
    for (QWidget* editor : m_editors.take(property))
        m_editorProperties.remove(editor);
}

void QtVariantEditorFactory::slotEditorDestroyed(QObject* editor)
{
    QtProperty* property = m_editorProperties.take(editor);
    if (!property)
        return;
    auto it = m_editors.find(property);
    if (it == m_editors.end())
        return;
    it->erase(
        std::remove_if(it->begin(), it->end(), [editor](QWidget* e) { return static_cast<QObject*>(e) == editor; }),
        it->end());
    if (it->isEmpty())
        m_editors.erase(it);
}

void QtVariantEditorFactory::editorEdited(QWidget* editor, const QVariant& value)
{
    QtProperty* property = m_editorProperties.value(editor);
    QtVariantPropertyManager* manager = propertyManager(property);
    if (manager)
        manager->setValue(property, value);
}

void QtVariantEditorFactory::showValue(QWidget* editor, QtVariantPropertyManager* manager, QtProperty* property)
{
    const QVariant value = manager->value(property);
    const QSignalBlocker blocker(editor);
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setValue(value.toInt());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
        spin->setValue(value.toDouble());
    } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        check->setChecked(value.toBool());
        check->setText(property->valueText());
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->text() != value.toString())
            edit->setText(value.toString());
    }
}

void QtVariantEditorFactory::showAttributes(QWidget* editor, QtVariantPropertyManager* manager, QtProperty* property)
{
    const QSignalBlocker blocker(editor);
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setRange(manager->attributeValue(property, QStringLiteral("minimum")).toInt(),
                       manager->attributeValue(property, QStringLiteral("maximum")).toInt());
        spin->setSingleStep(manager->attributeValue(property, QStringLiteral("singleStep")).toInt());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
        spin->setDecimals(manager->attributeValue(property, QStringLiteral("decimals")).toInt());
        spin->setRange(manager->attributeValue(property, QStringLiteral("minimum")).toDouble(),
                       manager->attributeValue(property, QStringLiteral("maximum")).toDouble());
        spin->setSingleStep(manager->attributeValue(property, QStringLiteral("singleStep")).toDouble());
    }
}
