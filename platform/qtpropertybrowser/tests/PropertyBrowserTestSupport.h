#pragma once

#include "QtAbstractEditorFactory.h"
#include "QtAbstractPropertyManager.h"
#include "QtProperty.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <string>
#include <vector>

namespace pbtest {

// Widgets need a QApplication; the tests share one, off screen unless the
// run chooses another platform.
inline QApplication* EnsureGuiApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return existing;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qtpropertybrowser_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// Runs queued calls and deferred deletions (editors go through deleteLater).
inline void Settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// How many different colours a picture holds: a blank grab has one.
inline int DistinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// A manager that keeps one value per property; an invalid value stands for
// objects that disagree (various values).
class ValueManager : public QtAbstractPropertyManager {
public:
    using QtAbstractPropertyManager::QtAbstractPropertyManager;
    ~ValueManager() override { clear(); }

    QVariant value(const QtProperty* property) const { return m_values.value(property); }
    void setValue(QtProperty* property, const QVariant& value)
    {
        auto it = m_values.find(property);
        if (it == m_values.end() || (it->isValid() == value.isValid() && *it == value))
            return;
        *it = value;
        emit propertyChanged(property);
    }
    void setVarious(QtProperty* property) { setValue(property, QVariant()); }

    int initialized = 0;
    int uninitialized = 0;

protected:
    bool hasVariousValues(const QtProperty* property) const override
    {
        auto it = m_values.constFind(property);
        return it != m_values.constEnd() && !it->isValid();
    }
    QString valueText(const QtProperty* property) const override
    {
        if (hasVariousValues(property))
            return QtAbstractPropertyManager::valueText(property);
        return m_values.value(property).toString();
    }
    void initializeProperty(QtProperty* property) override
    {
        m_values.insert(property, QString());
        ++initialized;
    }
    void uninitializeProperty(QtProperty* property) override
    {
        m_values.remove(property);
        ++uninitialized;
    }

private:
    QMap<const QtProperty*, QVariant> m_values;
};

// Line edits for a ValueManager. Writes "create NAME" and "destroy NAME" into
// a shared log as its editors come and go, and remembers the manager it was
// last asked for.
class LineEditFactory : public QtAbstractEditorFactory<ValueManager> {
public:
    explicit LineEditFactory(std::vector<std::string>* log, QObject* parent = nullptr)
        : QtAbstractEditorFactory<ValueManager>(parent)
        , m_log(log)
    {
    }

    int connects = 0;
    int disconnects = 0;
    ValueManager* lastManager = nullptr;
    QPointer<QLineEdit> lastEditor;

protected:
    QWidget* createEditor(ValueManager* manager, QtProperty* property, QWidget* parent) override
    {
        const std::string name = property->propertyName().toStdString();
        m_log->push_back("create " + name);
        auto* editor = new QLineEdit(manager->value(property).toString(), parent);
        QObject::connect(editor, &QLineEdit::textEdited, this,
                         [manager, property](const QString& text) { manager->setValue(property, text); });
        std::vector<std::string>* log = m_log;
        QObject::connect(editor, &QObject::destroyed, [log, name]() { log->push_back("destroy " + name); });
        lastManager = manager;
        lastEditor = editor;
        return editor;
    }
    void connectPropertyManager(ValueManager*) override { ++connects; }
    void disconnectPropertyManager(ValueManager*) override { ++disconnects; }

private:
    std::vector<std::string>* m_log;
};

} // namespace pbtest
