#pragma once

#include "ConnectionWidget.h"

#include <QStringList>

#include <memory>

class Ui_ServerConnectionWidget;

namespace zyl {

namespace api {
class VexaServerDataProvider;
}

// The connection widget of a data-access provider on a database server:
// service, user name and password, a login that lists the data stores the
// server offers under that login, and the chosen data store as the source.
// The connect dialog makes one per server provider, each under its own
// widget name, which keys its remembered services, user names and
// passwords.
//
// Two states: logged out (the login fields editable, not ready) and logged
// in (the data stores listed; ready when one is chosen). Logout, a failed
// login and hiding the widget lead back to logged out. The login runs on
// the GUI thread under the wait cursor. GUI thread only.
class ServerConnectionWidget : public ConnectionWidget {
    Q_OBJECT
public:
    ServerConnectionWidget(const QString& name, api::CoreCityModel* model,
                           const std::shared_ptr<api::VexaServerDataProvider>& provider, QWidget* parent);
    ~ServerConnectionWidget() override;

    bool isReadyForConnect() const override;
    // The trimmed data store.
    QString getDataSourceName() const override;
    void connectDataSource(ConfigSink& sink) override;

    // "Username=<user>; Password=<password>; Service=<service>;"
    virtual QString getLoginString() const;
    // The login string, " DataStore=" and the data store. The data store
    // name comes from the server: it is quoted by the connection-string
    // grammar when it would not read back as itself (a ";" in it, say), so
    // that it can never add keys.
    virtual QString getConnectionString() const;

    bool isLoggedIn() const { return m_loggedIn; }
    const QStringList& dataStores() const { return m_dataStores; }
    Ui_ServerConnectionWidget& form() const { return *m_ui; }

    // A data access message as it may be logged: every occurrence of the
    // password replaced by asterisks and connection-string password values
    // masked (a message may echo the login string).
    static QString loggableMessage(const QString& message, const QString& password);

public slots:
    void setVisible(bool visible) override;

protected slots:
    virtual void onTextChangedAndValidate();

protected:
    virtual void fillServiceCombo();
    virtual void fillUserNameCombo();
    // Opens a pooled connection with the login string and lists its data
    // stores; false when no connection, no list command or an exception.
    virtual bool login();
    void setLoggedIn(bool loggedIn);

private slots:
    void onLogin();
    void onLogout();

private:
    QString service() const;
    QString userName() const;

    std::shared_ptr<Ui_ServerConnectionWidget> m_ui;
    std::shared_ptr<api::VexaServerDataProvider> m_provider;
    QStringList m_dataStores;
    bool m_loggedIn = false;
};

} // namespace zyl
