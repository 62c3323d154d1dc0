#pragma once

#include "ConnectionWidget.h"

#include <memory>

class Ui_GenericConnectionWidget;

namespace zyl {

namespace api {
class GenericVexaDataProvider;
}

// The connection widget of the connect dialog's type "Generic": any
// provider of the data access layer's registry (but for five that other
// widgets or nobody serve), with a connection string and an optional
// configuration string. The source is listed under its connection string
// with its passwords masked. The provider chosen last is remembered for the
// process. GUI thread only.
class GenericConnectionWidget : public ConnectionWidget {
    Q_OBJECT
public:
    GenericConnectionWidget(api::CoreCityModel* model, const std::shared_ptr<api::GenericVexaDataProvider>& provider,
                            QWidget* parent);
    ~GenericConnectionWidget() override;

    // The name of the chosen data-access provider ("Tesmo.SHP").
    QString getProviderName() const;
    // The typed connection string without surrounding white space.
    QString getConnectionString() const;
    // The connection string handed to the provider: as typed when some
    // key holds "file" (any case), else the provider's connection string
    // for it (a bare path becomes the file provider's string).
    QString makeProviderConnectionString() const;
    bool isReadyForConnect() const override;
    void connectDataSource(ConfigSink& sink) override;
    QString getDataSourceName() const override;

    // Every "Password" value (the key in any case) replaced by as many
    // asterisks as it has characters without surrounding blanks, at least
    // one; everything else as it was.
    static QString maskPasswords(const QString& connection);
    // Whether the provider list leaves this provider name out.
    static bool isExcludedProvider(const QString& name);

    Ui_GenericConnectionWidget& form() const { return *m_ui; }

private slots:
    void onSelectProvider(int index);
    void onConnectionStringChanged(const QString& text);

private:
    std::shared_ptr<Ui_GenericConnectionWidget> m_ui;
    std::shared_ptr<api::GenericVexaDataProvider> m_provider;
    static int s_lastProviderIndex;
};

} // namespace zyl
