#pragma once

#include "ConnectionWidget.h"

#include <memory>

class Ui_WSConnectionWidget;

namespace zyl {

namespace api {
class VexaServerDataProvider;
}

// The connection widget of a web feature server: its address and, when the
// server asks for them, a user name and a password. Remembered addresses
// and user names are kept under the widget name. Connecting with the
// remember box checked keeps the password in the process's password cache
// (and forgets it when the box is clear), as the server widget's login
// does. GUI thread only.
class WSConnectionWidget : public ConnectionWidget {
    Q_OBJECT
public:
    WSConnectionWidget(const QString& name, api::CoreCityModel* model,
                       const std::shared_ptr<api::VexaServerDataProvider>& provider, QWidget* parent);
    ~WSConnectionWidget() override;

    // True when the trimmed address is not empty.
    bool isReadyForConnect() const override;
    // The trimmed address.
    QString getDataSourceName() const override;
    // Connects, then remembers the address and user name.
    void connectDataSource(ConfigSink& sink) override;

    // "FeatureServer=<address>;", then "Username=<user>;" for a user name
    // and "Password=<password>;" for a user name with a password.
    virtual QString getConnectionString() const;

    Ui_WSConnectionWidget& form() const { return *m_ui; }

public slots:
    void setVisible(bool visible) override;

protected slots:
    virtual void onTextChangedAndValidate();

protected:
    virtual void fillUserNameCombo();

private:
    QString server() const;
    QString userName() const;

    std::shared_ptr<Ui_WSConnectionWidget> m_ui;
    std::shared_ptr<api::VexaServerDataProvider> m_provider;
};

} // namespace zyl
