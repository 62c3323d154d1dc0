#pragma once

#include "pvframework_export.h"

#include "QtSpinBoxFactory.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <memory>

class QSpinBox;

namespace zyl {

class Setting;

// The spin boxes of a settings page: the property browser's spin box bound
// to the page's integer property, with the range (clamped to int) and the
// unit suffix of the numeric setting of the property's name, and keyboard
// tracking on. A setting that is not numeric keeps the manager's range and
// no suffix. GUI thread only.
class PVFRAMEWORK_EXPORT NumericEditorFactory : public QtSpinBoxFactory {
    Q_OBJECT
public:
    NumericEditorFactory(const QMap<QString, std::shared_ptr<Setting>>& settings, QObject* parent = nullptr);
    ~NumericEditorFactory() override;

    QWidget* createEditor(QtIntPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    using QtAbstractEditorFactory<QtIntPropertyManager>::createEditor;

    // The open spin box of the property, null when none is open.
    QSpinBox* openEditor(QtProperty* property) const;

private:
    QMap<QString, std::shared_ptr<Setting>> m_settings;
    QMap<QtProperty*, QPointer<QSpinBox>> m_open;
};

} // namespace zyl
