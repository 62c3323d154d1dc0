#include "ConnectDataSourceDlg.h"

#include "ui_ConnectDataSourceDlg.h"

#include "FileConnectionWidget.h"
#include "GenericConnectionWidget.h"
#include "ODBCConnectionWidget.h"
#include "ServerConnectionWidget.h"
#include "WSConnectionWidget.h"

#include "GenericVexaDataProvider.h"
#include "VexaServerDataProvider.h"

#include <QCoreApplication>

namespace zyl {

int ConnectDataSourceDlg::s_lastType = -1;

namespace {

// The server providers keep these names by pointer: they live as long as
// the process.
const wchar_t* const kOracle = L"Velmora.Oracle";
const wchar_t* const kMySql = L"Tesmo.MySQL";
const wchar_t* const kSqlServerSpatial = L"Tesmo.SQLServerSpatial";
const wchar_t* const kWfs = L"Tesmo.WFS";
const wchar_t* const kOdbc = L"Tesmo.ODBC";

QString FriendlyName(const api::IDataProvider& provider)
{
    const wchar_t* name = provider.getFriendlyName();
    return name ? QString::fromWCharArray(name) : QString();
}

} // namespace

ConnectDataSourceDlg::ConnectDataSourceDlg(api::CoreCityModel* model, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_shared<Ui_ConnectDataSourceDlg>())
    , m_model(model)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_ui->pbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->pbCancel, &QPushButton::clicked, this, &QDialog::reject);

    struct Server {
        const wchar_t* provider;
        const char* widgetName;
    };
    const Server servers[] = {{kOracle, "OracleConnectionWidget"},
                              {kMySql, "MySqlConnectionWidget"},
                              {kSqlServerSpatial, "SqlServerSpatialConnectionWidget"}};
    const auto add = [this](int type, ConnectionWidget* widget, const QString& text) {
        connect(widget, &ConnectionWidget::readyForConnectChanged, this,
                &ConnectDataSourceDlg::onReadyForConnectChanged);
        m_ui->swConn->addWidget(widget);
        m_ui->comboConnectionType->addItem(text);
        m_widgets.insert(type, widget);
    };
    int type = Oracle;
    for (const Server& server : servers) {
        auto provider = std::make_shared<api::VexaServerDataProvider>(server.provider);
        add(type++, new ServerConnectionWidget(QString::fromLatin1(server.widgetName), model, provider, this),
            FriendlyName(*provider));
    }
    auto wfs = std::make_shared<api::VexaServerDataProvider>(kWfs);
    add(Wfs, new WSConnectionWidget(QStringLiteral("WfsConnectionWidget"), model, wfs, this),
        QCoreApplication::translate("ConnectDataSourceDlg", "WFS"));
    auto generic = std::make_shared<api::GenericVexaDataProvider>();
    add(Generic, new GenericConnectionWidget(model, generic, this),
        QCoreApplication::translate("ConnectDataSourceDlg", "Generic"));
    // ODBC sources and single vector files have widgets of their own that
    // no other window offers; they follow the five server kinds.
    auto odbc = std::make_shared<api::VexaServerDataProvider>(kOdbc);
    add(Odbc, new ODBCConnectionWidget(model, odbc, this), FriendlyName(*odbc));
    // Any file the program reads, through the providers the import service
    // chooses for it.
    add(File, new FileConnectionWidget(model, nullptr, this),
        QCoreApplication::translate("ConnectDataSourceDlg", "File"));

    m_currentType = -1;
    m_ui->comboConnectionType->setCurrentIndex(s_lastType < 0 ? 0 : s_lastType);
    connect(m_ui->comboConnectionType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ConnectDataSourceDlg::onSelectConnection);
    onSelectConnection(m_ui->comboConnectionType->currentIndex());
}

ConnectDataSourceDlg::~ConnectDataSourceDlg() = default;

ConnectionWidget* ConnectDataSourceDlg::shownWidget() const
{
    return qobject_cast<ConnectionWidget*>(m_ui->swConn->currentWidget());
}

void ConnectDataSourceDlg::connectDataSource(ConnectionWidget::ConfigSink& sink)
{
    ConnectionWidget* widget = shownWidget();
    if (widget && widget->isReadyForConnect())
        widget->connectDataSource(sink);
}

QString ConnectDataSourceDlg::getDataSourceName() const
{
    ConnectionWidget* widget = shownWidget();
    return widget && widget->isReadyForConnect() ? widget->getDataSourceName() : QString();
}

QStringList ConnectDataSourceDlg::connectErrors() const
{
    ConnectionWidget* widget = shownWidget();
    return widget ? widget->connectErrors() : QStringList();
}

void ConnectDataSourceDlg::onSelectConnection(int index)
{
    if (index == m_currentType)
        return;
    ConnectionWidget* widget = m_widgets.value(index, nullptr);
    if (!widget)
        return;
    m_ui->swConn->setCurrentWidget(widget);
    m_currentType = index;
    s_lastType = index;
    // OK speaks for the widget shown now, not for the one that reported
    // last: a widget that is not ready must not leave OK enabled.
    onReadyForConnectChanged();
}

void ConnectDataSourceDlg::onReadyForConnectChanged()
{
    ConnectionWidget* widget = shownWidget();
    m_ui->pbOk->setEnabled(widget && widget->isReadyForConnect());
}

} // namespace zyl
