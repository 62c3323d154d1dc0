#include "QtSpinBoxFactory.h"

#include <QSignalBlocker>
#include <algorithm>
#include <QSpinBox>

QtSpinBoxFactory::QtSpinBoxFactory(QObject* parent) : QtAbstractEditorFactory<QtIntPropertyManager>(parent) {}

QtSpinBoxFactory::~QtSpinBoxFactory() = default;

QWidget* QtSpinBoxFactory::createEditor(QtIntPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    auto* editor = new QSpinBox(parent);
    editor->setRange(manager->minimum(property), manager->maximum(property));
    editor->setSingleStep(manager->singleStep(property));
    editor->setValue(manager->value(property));
    editor->setKeyboardTracking(false);
    m_editors[property].append(editor);
    m_editorProperties.insert(editor, property);
    connect(editor, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this, editor](int value) { slotEditorValueChanged(editor, value); });
    connect(editor, &QObject::destroyed, this, &QtSpinBoxFactory::slotEditorDestroyed);
    return editor;
}

void QtSpinBoxFactory::connectPropertyManager(QtIntPropertyManager* manager)
{
    connect(manager, &QtIntPropertyManager::valueChanged, this, &QtSpinBoxFactory::slotValueChanged);
    connect(manager, &QtIntPropertyManager::rangeChanged, this, &QtSpinBoxFactory::slotRangeChanged);
    connect(manager, &QtIntPropertyManager::singleStepChanged, this, &QtSpinBoxFactory::slotSingleStepChanged);
    connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this, &QtSpinBoxFactory::slotPropertyDestroyed);
}

void QtSpinBoxFactory::disconnectPropertyManager(QtIntPropertyManager* manager)
{
    disconnect(manager, &QtIntPropertyManager::valueChanged, this, &QtSpinBoxFactory::slotValueChanged);
    disconnect(manager, &QtIntPropertyManager::rangeChanged, this, &QtSpinBoxFactory::slotRangeChanged);
    disconnect(manager, &QtIntPropertyManager::singleStepChanged, this, &QtSpinBoxFactory::slotSingleStepChanged);
    disconnect(manager, &QtAbstractPropertyManager::propertyDestroyed, this, &QtSpinBoxFactory::slotPropertyDestroyed);
}

void QtSpinBoxFactory::slotValueChanged(QtProperty* property, int value)
{
    for (QSpinBox* editor : m_editors.value(property)) {
        if (editor->value() == value)
            continue;
        const QSignalBlocker blocker(editor);
        editor->setValue(value);
    }
}

void QtSpinBoxFactory::slotRangeChanged(QtProperty* property, int minimum, int maximum)
{
    QtIntPropertyManager* manager = propertyManager(property);
    if (!manager)
        return;
    for (QSpinBox* editor : m_editors.value(property)) {
        const QSignalBlocker blocker(editor);
        editor->setRange(minimum, maximum);
        editor->setValue(manager->value(property));
    }
}

void QtSpinBoxFactory::slotSingleStepChanged(QtProperty* property, int step)
{
    for (QSpinBox* editor : m_editors.value(property)) {
        const QSignalBlocker blocker(editor);
        editor->setSingleStep(step);
    }
}

void QtSpinBoxFactory::slotPropertyDestroyed(QtProperty* property)
{
    // An editor that outlives its property edits nothing any more.
    for (QSpinBox* editor : m_editors.take(property))
        m_editorProperties.remove(editor);
}

void QtSpinBoxFactory::slotEditorValueChanged(QSpinBox* editor, int value)
{
    QtProperty* property = m_editorProperties.value(editor);
    QtIntPropertyManager* manager = propertyManager(property);
    if (manager)
        manager->setValue(property, value);
}

void QtSpinBoxFactory::slotEditorDestroyed(QObject* editor)
{
    QtProperty* property = m_editorProperties.take(editor);
    if (!property)
        return;
    auto it = m_editors.find(property);
    if (it == m_editors.end())
        return;
    it->erase(
        std::remove_if(it->begin(), it->end(), [editor](QSpinBox* e) { return static_cast<QObject*>(e) == editor; }),
        it->end());
    if (it->isEmpty())
        m_editors.erase(it);
}
