/*
 * Shows settings as integer rows of a property browser and moves values between the two. The
 * constructor wires browser, manager and editor factory together, then load() makes the rows that
 * save() and reset() later walk. Edits stay in the property manager until save() copies them into
 * the settings.
 */
#include "Widgets/Preferences/SettingPage.h"

#include "Utils/NumericSetting.h"
#include "Utils/Setting.h"
#include "Widgets/Preferences/NumericEditorFactory.h"
#include "ZylApplication.h"

#include "QtBrowserItem.h"
#include "QtIntPropertyManager.h"
#include "QtTreePropertyBrowser.h"

#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace zyl {

namespace {

// A setting's value as the page shows it: an integer (0 when it is none),
// clamped into int.
int PageValue(const QVariant& value)
{
    // Text such as "abc" fails to convert and gives 0; 3000000000 converts and gives 2147483647.
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? static_cast<int>(std::clamp<qint64>(number, INT_MIN, INT_MAX)) : 0;
}

} // namespace

SettingPage::SettingPage(const QMap<QString, std::shared_ptr<Setting>>& settings, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_settings(settings)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("SettingPage_") + title);
    m_browser = new QtTreePropertyBrowser(this);
    m_browser->setResizeMode(QtTreePropertyBrowser::Interactive);
    m_manager = new QtIntPropertyManager(this);
    m_factory = new NumericEditorFactory(settings, this);
    m_browser->setFactoryForManager(m_manager, static_cast<QtAbstractEditorFactory<QtIntPropertyManager>*>(m_factory));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    load();
}

SettingPage::~SettingPage()
{
    // The browser goes first, while the manager and factory it uses still exist; those are
    // children of the page and are deleted by the base destructor.
    delete m_browser;
}

QtProperty* SettingPage::property(const QString& name) const
{
    return m_properties.value(name);
}

QWidget* SettingPage::editor(const QString& name) const
{
    QtProperty* prop = property(name);
    QtBrowserItem* item = prop ? m_browser->topLevelItem(prop) : nullptr;
    if (!item)
        return nullptr;
    // Opening the row makes the browser request an editor from the factory, which records it, so
    // the lookup must come after this call. An unknown name has already returned null.
    m_browser->editItem(item);
    return m_factory->openEditor(prop);
}

bool SettingPage::validate(QString&)
{
    return true;
}

bool SettingPage::save()
{
    ZylApplication* app = ZylApplication::Instance();
    QSettings* store = app ? app->UserSettings() : nullptr;
    for (auto it = m_properties.cbegin(); it != m_properties.cend(); ++it) {
        // Rows are keyed by the setting's own name, so the page's map must use that name as its
        // key for the setting to be found here.
        const std::shared_ptr<Setting> setting = m_settings.value(it.key());
        if (!setting)
            continue;
        // The setting takes the row's value before Save runs. Without a user store the setting is
        // still updated, but Save is not called.
        setting->setValue(QVariant(m_manager->value(it.value())));
        if (store)
            setting->Save(*store);
    }
    return true;
}

void SettingPage::load()
{
    // Key order (QString ordering); a property made before is refilled.
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it) {
        const std::shared_ptr<Setting>& setting = it.value();
        if (!setting)
            continue;
        QtProperty* prop = m_properties.value(setting->name());
        if (!prop) {
            prop = m_manager->addProperty(setting->name());
            prop->setToolTip(setting->description());
            m_properties.insert(setting->name(), prop);
            m_browser->addProperty(prop);
        }
        // This runs for new and existing rows alike, so another load() replaces unsaved edits with
        // the settings' current values.
        m_manager->setValue(prop, PageValue(setting->value()));
    }
}

void SettingPage::reset()
{
    // The defaults are shown; the settings keep their values until save().
    for (auto it = m_properties.cbegin(); it != m_properties.cend(); ++it)
        if (const std::shared_ptr<Setting> setting = m_settings.value(it.key()))
            m_manager->setValue(it.value(), PageValue(setting->defaultValue()));
}

} // namespace zyl
