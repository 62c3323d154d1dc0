#pragma once

#include "ConnectionWidget.h"

#include <memory>

class Ui_ODBCConnectionWidget;

namespace zyl {

namespace api {
class VexaServerDataProvider;
}

// The connection widget for an ODBC data source through a server-type
// data-access provider: a data source name (DSN) or a whole ODBC
// connection string, a user name and a password. The connection string is
// built when connecting, from the source type chosen then. Remembered
// sources and user names are kept under "ODBCConnectionWidget"; connecting
// with the remember box checked keeps the password in the process's
// password cache (a clear box forgets it). GUI thread only.
class ODBCConnectionWidget : public ConnectionWidget {
    Q_OBJECT
public:
    enum SourceType { DataSourceName = 0, OdbcConnectionString = 1 };

    ODBCConnectionWidget(api::CoreCityModel* model, const std::shared_ptr<api::VexaServerDataProvider>& provider,
                         QWidget* parent);
    ~ODBCConnectionWidget() override;

    // True when the source field holds any text (blanks count).
    bool isReadyForConnect() const override;
    // The trimmed source.
    QString getDataSourceName() const override;
    // Connects, then remembers the source and user name.
    void connectDataSource(ConfigSink& sink) override;

    // "DataSourceName=<source>; UserId=<user>; Password=<password>;
    // GenerateDefaultGeometryProperty=false;" for a DSN; for a connection
    // string the source stands quoted after "ConnectionString=" (a double
    // quote inside is doubled, so the source cannot end the value early).
    QString getConnectionString() const;

    Ui_ODBCConnectionWidget& form() const { return *m_ui; }

protected:
    virtual void fillUserNameCombo();

private slots:
    void textChangedAndValidate();

private:
    std::shared_ptr<Ui_ODBCConnectionWidget> m_ui;
    std::shared_ptr<api::VexaServerDataProvider> m_provider;
};

} // namespace zyl
