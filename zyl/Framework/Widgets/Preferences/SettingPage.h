#pragma once

#include "pvframework_export.h"

#include "Widgets/Preferences/IAppPreferencesPageHandler.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

class QSpinBox;
class QtIntPropertyManager;
class QtProperty;
class QtTreePropertyBrowser;

namespace zyl {

class NumericEditorFactory;
class Setting;

// A preferences page over the settings of one group: one integer property
// per setting, named after it, in a tree property browser, edited with spin
// boxes in the setting's range and unit (NumericEditorFactory).
//
// The page is filled when it is made; load() fills it again from the
// settings. Edits and reset() change only the page: the settings change
// when save() runs (the dialog was accepted), which gives every setting of
// the page the page's value and writes it to the user settings store. So a
// cancelled dialog leaves the running settings as they were.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT SettingPage : public QWidget, public IAppPreferencesPageHandler {
public:
    SettingPage(const QMap<QString, std::shared_ptr<Setting>>& settings, const QString& title,
                QWidget* parent = nullptr);
    ~SettingPage() override;

    bool validate(QString& message) override;
    bool save() override;
    void load() override;
    void reset() override;

    QtTreePropertyBrowser* browser() const { return m_browser; }
    QtIntPropertyManager* manager() const { return m_manager; }
    // The property of a setting's name, null for an unknown name.
    QtProperty* property(const QString& name) const;
    // Starts editing the setting's row and gives its spin box; null for an
    // unknown name.
    QWidget* editor(const QString& name) const;

private:
    QString m_title;
    QtTreePropertyBrowser* m_browser;
    QtIntPropertyManager* m_manager;
    NumericEditorFactory* m_factory;
    QMap<QString, std::shared_ptr<Setting>> m_settings;
    QMap<QString, QtProperty*> m_properties;
};

} // namespace zyl
