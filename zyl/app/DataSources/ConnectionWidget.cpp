#include "ConnectionWidget.h"

#include "ZylApplication.h"

#include <QByteArray>
#include <QComboBox>
#include <QCryptographicHash>
#include <QHash>
#include <QSettings>

namespace zyl {

namespace {

const QString kMruGroup = QStringLiteral("DataImportMru");

// The password cache: process memory only, GUI thread only.
QHash<QByteArray, QString>& PasswordCache()
{
    static QHash<QByteArray, QString> cache;
    return cache;
}

// The SHA-1 digest of the UTF-8 texts of the triple, each preceded by its
// length: joined bare, "db.example" with "ann" and "db.examplea" with "nn"
// would share a key, and a password typed for one server would be offered
// (and sent) to another.
QByteArray PasswordKey(const QString& widgetName, const QString& service, const QString& userName)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString* text : {&widgetName, &service, &userName}) {
        const QByteArray utf8 = text->toUtf8();
        hash.addData(QByteArray::number(utf8.size()) + ':');
        hash.addData(utf8);
    }
    return hash.result();
}

QSettings* Settings()
{
    ZylApplication* app = ZylApplication::Instance();
    return app ? app->UserSettings() : nullptr;
}

} // namespace

ConnectionWidget::ServiceMruList::ServiceMruList(const QString& widgetName) : m_widgetName(widgetName) {}

void ConnectionWidget::ServiceMruList::load()
{
    m_entries.clear();
    QSettings* settings = Settings();
    if (!settings)
        return;
    settings->beginGroup(kMruGroup);
    settings->beginGroup(m_widgetName);
    const int services = settings->beginReadArray(QStringLiteral("ServiceNames"));
    for (int i = 0; i < services; ++i) {
        settings->setArrayIndex(i);
        auto entry = std::make_shared<ServiceMruData>();
        entry->serviceName = settings->value(QStringLiteral("ServiceName")).toString();
        const int users = settings->beginReadArray(QStringLiteral("UserNames"));
        for (int j = 0; j < users; ++j) {
            settings->setArrayIndex(j);
            entry->userNames.append(settings->value(QStringLiteral("UserName")).toString());
        }
        settings->endArray();
        m_entries.append(entry);
    }
    settings->endArray();
    settings->endGroup();
    settings->endGroup();
}

void ConnectionWidget::ServiceMruList::save() const
{
    QSettings* settings = Settings();
    if (!settings)
        return;
    settings->beginGroup(kMruGroup);
    settings->beginGroup(m_widgetName);
    settings->remove(QString());
    const int services = std::min<int>(m_entries.size(), MaxSaved);
    settings->beginWriteArray(QStringLiteral("ServiceNames"), services);
    for (int i = 0; i < services; ++i) {
        settings->setArrayIndex(i);
        const ServiceMruData& entry = *m_entries[i];
        settings->setValue(QStringLiteral("ServiceName"), entry.serviceName);
        const int users = std::min<int>(entry.userNames.size(), MaxSaved);
        settings->beginWriteArray(QStringLiteral("UserNames"), users);
        for (int j = 0; j < users; ++j) {
            settings->setArrayIndex(j);
            settings->setValue(QStringLiteral("UserName"), entry.userNames[j]);
        }
        settings->endArray();
    }
    settings->endArray();
    settings->endGroup();
    settings->endGroup();
}

void ConnectionWidget::ServiceMruList::recordService(const QString& service, const QString& userName)
{
    const int index = indexOfService(service);
    std::shared_ptr<ServiceMruData> entry;
    if (index < 0) {
        entry = std::make_shared<ServiceMruData>();
        entry->serviceName = service;
    } else {
        entry = m_entries.takeAt(index);
    }
    m_entries.prepend(entry);
    if (!userName.isEmpty()) {
        entry->userNames.removeAll(userName);
        entry->userNames.prepend(userName);
    }
}

QStringList ConnectionWidget::ServiceMruList::getUserNames(const QString& service) const
{
    const int index = indexOfService(service);
    return index < 0 ? QStringList() : m_entries[index]->userNames;
}

int ConnectionWidget::ServiceMruList::indexOfService(const QString& service) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->serviceName == service)
            return i;
    return -1;
}

QStringList ConnectionWidget::ServiceMruList::serviceNames() const
{
    QStringList names;
    for (const auto& entry : m_entries)
        names.append(entry->serviceName);
    return names;
}

ConnectionWidget::ConnectionWidget(const QString& name, api::CoreCityModel* model, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_model(model)
    , m_mru(name)
{
    m_mru.load();
}

ConnectionWidget::~ConnectionWidget()
{
    m_mru.save();
}

bool ConnectionWidget::isReadyForConnect() const
{
    return false;
}

void ConnectionWidget::rememberPassword(const QString& widgetName, const QString& service, const QString& userName,
                                        const QString& password)
{
    if (userName.isEmpty() || password.isEmpty())
        return;
    PasswordCache().insert(PasswordKey(widgetName, service, userName), password);
}

void ConnectionWidget::forgetPassword(const QString& widgetName, const QString& service, const QString& userName)
{
    if (userName.isEmpty())
        return;
    PasswordCache().remove(PasswordKey(widgetName, service, userName));
}

QString ConnectionWidget::getRememberedPassword(const QString& widgetName, const QString& service,
                                                const QString& userName)
{
    if (userName.isEmpty())
        return QString();
    const auto found = PasswordCache().constFind(PasswordKey(widgetName, service, userName));
    return found == PasswordCache().constEnd() ? QString() : found.value();
}

void ConnectionWidget::fillCombo(QComboBox* combo, const QStringList& names, bool selectFirst)
{
    combo->clear();
    combo->addItems(names);
    if (selectFirst && !names.isEmpty())
        combo->setCurrentIndex(0);
}

} // namespace zyl
