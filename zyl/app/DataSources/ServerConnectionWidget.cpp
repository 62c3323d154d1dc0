/*
 * Logs in to a database server, lists its data stores and connects the chosen one. A login click
 * runs login(), which fills m_dataStores; setLoggedIn() then rebuilds the store box from that list
 * and switches the fields, so the list must be set or cleared before setLoggedIn() is called. Text
 * changes cascade through one slot, from the service to its user names to the remembered password.
 * Connecting reuses the login string with the data store appended.
 */
#include "ServerConnectionWidget.h"

#include "ui_ServerConnectionWidget.h"

#include "ConnectionText.h"

#include "AppMessageBox.h"

#include "DatabaseVexa.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "VexaCatch.h"
#include "VexaConnectionString.h"
#include "VexaICommand.h"
#include "VexaIConnection.h"
#include "VexaIDataStoreReader.h"
#include "VexaIListDataStores.h"
#include "VexaPtr.h"
#include "VexaSchemaTypes.h"
#include "VexaServerDataProvider.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDebug>
#include <QRegularExpression>

#include <exception>

namespace zyl {

ServerConnectionWidget::ServerConnectionWidget(const QString& name, api::CoreCityModel* model,
                                               const std::shared_ptr<api::VexaServerDataProvider>& provider,
                                               QWidget* parent)
    : ConnectionWidget(name, model, parent)
    , m_ui(std::make_shared<Ui_ServerConnectionWidget>())
    , m_provider(provider)
{
    m_ui->setupUi(this);
    connect(m_ui->loginButton, &QPushButton::clicked, this, &ServerConnectionWidget::onLogin);
    connect(m_ui->logoutButton, &QPushButton::clicked, this, &ServerConnectionWidget::onLogout);
    connect(m_ui->serviceCombo, &QComboBox::editTextChanged, this, &ServerConnectionWidget::onTextChangedAndValidate);
    connect(m_ui->userNameComboBox, &QComboBox::editTextChanged, this,
            &ServerConnectionWidget::onTextChangedAndValidate);
    setLoggedIn(false);
}

ServerConnectionWidget::~ServerConnectionWidget() = default;

QString ServerConnectionWidget::service() const
{
    return m_ui->serviceCombo->currentText().trimmed();
}

QString ServerConnectionWidget::userName() const
{
    return m_ui->userNameComboBox->currentText().trimmed();
}

bool ServerConnectionWidget::isReadyForConnect() const
{
    // A login that lists no stores leaves the box at index -1: logged in, yet not ready.
    return m_loggedIn && m_ui->dataStoreCombo->currentIndex() != -1;
}

QString ServerConnectionWidget::getDataSourceName() const
{
    return m_ui->dataStoreCombo->currentText().trimmed();
}

void ServerConnectionWidget::connectDataSource(ConfigSink& sink)
{
    if (!m_provider)
        return;
    // The wide string is a named local because connect() gets a pointer into it, which must stay
    // valid for the whole call.
    const std::wstring connection = getConnectionString().toStdWString();
    m_provider->connect(cityModel(), sink, connection.c_str(), nullptr);
}

// The three values go into one arg() call, which replaces the markers in a single pass: a password
// holding "%3" stays as typed, where chained calls would put the service in its place.
QString ServerConnectionWidget::getLoginString() const
{
    // Each value quoted where the grammar needs it: a password may hold ";"
    // or blanks at its ends, as the server accepts.
    return QStringLiteral("Username=%1; Password=%2; Service=%3;")
        .arg(ConnectionText::Value(userName()), ConnectionText::Value(m_ui->passwordLineEdit->text()),
             ConnectionText::Value(service()));
}

QString ServerConnectionWidget::getConnectionString() const
{
    return getLoginString() + QStringLiteral(" DataStore=") +
           ConnectionText::Value(m_ui->dataStoreCombo->currentText().trimmed());
}

QString ServerConnectionWidget::loggableMessage(const QString& message, const QString& password)
{
    // The password is replaced literally first, and not when empty, since an empty search text
    // matches at every position. The pattern then masks by key: "Password=xyz;" becomes
    // "Password=*****;", with the key kept as it was spelled.
    QString out = message;
    if (!password.isEmpty())
        out.replace(password, QStringLiteral("*****"));
    // "Password=value" pairs of an echoed connection string, whatever
    // their value.
    static const QRegularExpression pair(QStringLiteral("(password\\s*=\\s*)(\"[^\"]*\"|'[^']*'|[^;\\s]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    out.replace(pair, QStringLiteral("\\1*****"));
    return out;
}

// Applies the state to the fields and refills the store box from m_dataStores. The signal comes
// last, so that a receiver asking isReadyForConnect() sees the new state; it is sent even when the
// state stays the same.
void ServerConnectionWidget::setLoggedIn(bool loggedIn)
{
    m_loggedIn = loggedIn;
    m_ui->loginButton->setVisible(!loggedIn);
    m_ui->loginButton->setEnabled(!loggedIn);
    m_ui->logoutButton->setVisible(loggedIn);
    m_ui->logoutButton->setEnabled(loggedIn);
    m_ui->serviceCombo->setEnabled(!loggedIn);
    m_ui->userNameComboBox->setEnabled(!loggedIn);
    m_ui->passwordLineEdit->setEnabled(!loggedIn);
    m_ui->rememberCheckBox->setEnabled(!loggedIn);
    m_ui->dataStoreCombo->setEnabled(loggedIn);
    m_ui->dataStoreCombo->clear();
    m_ui->dataStoreCombo->addItems(m_dataStores);
    if (!m_dataStores.isEmpty())
        m_ui->dataStoreCombo->setCurrentIndex(0);
    // The login button was just enabled without a look at the fields; this call disables it again
    // when the service or user name is blank.
    if (!loggedIn)
        onTextChangedAndValidate();
    emit readyForConnectChanged();
}

void ServerConnectionWidget::onTextChangedAndValidate()
{
    m_ui->loginButton->setEnabled(!m_loggedIn && !service().isEmpty() && !userName().isEmpty());
    // Filling the user names can change that box's text, which enters this slot again with the
    // user name box as sender and so loads the password. A direct call, as from setLoggedIn(), has
    // neither box as sender and leaves the password field alone.
    if (sender() == m_ui->serviceCombo) {
        fillUserNameCombo();
    } else if (sender() == m_ui->userNameComboBox) {
        const QString password = getRememberedPassword(connectionWidgetName(), service(), userName());
        // Overwrites whatever the field holds: a user without a remembered password empties it and
        // clears the box.
        m_ui->passwordLineEdit->setText(password);
        m_ui->rememberCheckBox->setChecked(!password.isEmpty());
    }
}

void ServerConnectionWidget::fillServiceCombo()
{
    fillCombo(m_ui->serviceCombo, serviceMruList().serviceNames(), false);
}

void ServerConnectionWidget::fillUserNameCombo()
{
    fillCombo(m_ui->userNameComboBox, serviceMruList().getUserNames(service()), true);
}

bool ServerConnectionWidget::login()
{
    if (!m_provider)
        return false;
    const std::wstring loginString = getLoginString().toStdWString();
    const wchar_t* provider = m_provider->getName();
    bool listed = false;
    QStringList stores;
    std::wstring message;
    const bool clean = VexaCatch(
        [&] {
            // Given back to the pool when the listing ends, whichever way.
            vexa::DbHandle db(vexa::DbPool::GetConnection(loginString.c_str(), provider, nullptr, false));
            if (!db)
                return;
            auto* store = dynamic_cast<vexa::DatabaseVexa*>(static_cast<vexa::Database*>(db));
            if (!store)
                return;
            VexaPtr<VexaIConnection> connection(store->VexaConnection());
            if (!connection)
                return;
            VexaPtr<VexaICommand> command(connection->CreateCommand(VexaCommandType_ListDataStores));
            auto* list = dynamic_cast<VexaIListDataStores*>(command.get());
            if (!list)
                return;
            VexaPtr<VexaIDataStoreReader> reader(list->Execute());
            while (reader && reader->ReadNext()) {
                const wchar_t* name = reader->GetName();
                stores.append(name ? QString::fromWCharArray(name) : QString());
            }
            if (reader)
                reader->Close();
            // Reached only when no step returned early or threw, so an empty list from the server
            // still counts as a login.
            listed = true;
        },
        message);
    if (!clean) {
        // The message may carry the login string, password and all.
        qDebug().noquote() << loggableMessage(QString::fromStdWString(message), m_ui->passwordLineEdit->text());
        return false;
    }
    // A listing broken off halfway stays in the local list and does not reach m_dataStores.
    if (listed)
        m_dataStores = stores;
    return listed;
}

void ServerConnectionWidget::onLogin()
{
    m_dataStores.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = login();
    } catch (const std::exception& e) {
        // Nothing leaves the slot; the message may carry the login string.
        qDebug().noquote() << loggableMessage(QString::fromLocal8Bit(e.what()), m_ui->passwordLineEdit->text());
    }
    // Restored before the failure box opens, so that the box does not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        m_dataStores.clear();
        setLoggedIn(false);
        AppMessageBox::Ask(
            QMessageBox::Critical, this, QCoreApplication::translate("ServerConnectionWidget", "Login Failed"),
            QCoreApplication::translate("ServerConnectionWidget", "Failed to login into the server."), QMessageBox::Ok);
        return;
    }
    setLoggedIn(true);
    // Copied before fillServiceCombo(), whose text changes can rewrite the user name and password
    // fields.
    const QString typedService = service();
    const QString typedUser = userName();
    const QString password = m_ui->passwordLineEdit->text();
    serviceMruList().recordService(typedService, typedUser);
    if (m_ui->rememberCheckBox->isChecked())
        rememberPassword(connectionWidgetName(), typedService, typedUser, password);
    else
        forgetPassword(connectionWidgetName(), typedService, typedUser);
    fillServiceCombo();
    // With the remember box clear the password has just been forgotten, so the refill can empty
    // the field. It is put back because getConnectionString() reads it from there when connecting.
    m_ui->passwordLineEdit->setText(password);
}

void ServerConnectionWidget::onLogout()
{
    m_dataStores.clear();
    setLoggedIn(false);
}

void ServerConnectionWidget::setVisible(bool visible)
{
    // The service list is loaded on showing, not in the constructor. Hiding a widget that is
    // logged out changes no state and sends no signal.
    if (visible)
        fillServiceCombo();
    else if (m_loggedIn) {
        m_dataStores.clear();
        setLoggedIn(false);
    }
    ConnectionWidget::setVisible(visible);
}

} // namespace zyl
