/*
 * Builds the connection string of a web feature server from an address and an optional login, and
 * connects it without a separate login step. A changed address loads its user names, and a changed
 * user name loads the remembered password, both through onTextChangedAndValidate(). Connecting
 * then records what was used, which feeds those lists the next time.
 */
#include "WSConnectionWidget.h"

#include "ConnectionText.h"

#include "ui_WSConnectionWidget.h"

#include "VexaServerDataProvider.h"

namespace zyl {

WSConnectionWidget::WSConnectionWidget(const QString& name, api::CoreCityModel* model,
                                       const std::shared_ptr<api::VexaServerDataProvider>& provider, QWidget* parent)
    : ConnectionWidget(name, model, parent)
    , m_ui(std::make_shared<Ui_WSConnectionWidget>())
    , m_provider(provider)
{
    m_ui->setupUi(this);
    // Both signals are connected before the address box is filled below, as the filling relies on
    // the slot to load user names and password.
    connect(m_ui->serverCombo, &QComboBox::editTextChanged, this, &WSConnectionWidget::onTextChangedAndValidate);
    connect(m_ui->userNameComboBox, &QComboBox::editTextChanged, this, &WSConnectionWidget::onTextChangedAndValidate);
    // The first address becomes the current text, which fills its user
    // names and a remembered password.
    fillCombo(m_ui->serverCombo, serviceMruList().serviceNames(), true);
}

WSConnectionWidget::~WSConnectionWidget() = default;

QString WSConnectionWidget::server() const
{
    return m_ui->serverCombo->currentText().trimmed();
}

QString WSConnectionWidget::userName() const
{
    return m_ui->userNameComboBox->currentText().trimmed();
}

bool WSConnectionWidget::isReadyForConnect() const
{
    return !server().isEmpty();
}

QString WSConnectionWidget::getDataSourceName() const
{
    return server();
}

QString WSConnectionWidget::getConnectionString() const
{
    const QString user = userName();
    const QString password = m_ui->passwordLineEdit->text();
    // Each value quoted where the grammar needs it.
    QString connection = QStringLiteral("FeatureServer=%1;").arg(ConnectionText::Value(server()));
    if (!user.isEmpty())
        connection += QStringLiteral("Username=%1;").arg(ConnectionText::Value(user));
    if (!user.isEmpty() && !password.isEmpty())
        connection += QStringLiteral("Password=%1;").arg(ConnectionText::Value(password));
    return connection;
}

void WSConnectionWidget::connectDataSource(ConfigSink& sink)
{
    // The readiness check also keeps a blank address out of the remembered services.
    if (!m_provider || !isReadyForConnect())
        return;
    const std::wstring connection = getConnectionString().toStdWString();
    m_provider->connect(cityModel(), sink, connection.c_str(), nullptr);
    const QString address = server();
    const QString user = userName();
    // Runs once connect() has returned, whatever it delivered to the sink; an exception from it
    // leaves nothing recorded.
    serviceMruList().recordService(address, user);
    if (m_ui->rememberCheckBox->isChecked())
        rememberPassword(connectionWidgetName(), address, user, m_ui->passwordLineEdit->text());
    else
        forgetPassword(connectionWidgetName(), address, user);
}

void WSConnectionWidget::fillUserNameCombo()
{
    fillCombo(m_ui->userNameComboBox, serviceMruList().getUserNames(server()), true);
}

void WSConnectionWidget::onTextChangedAndValidate()
{
    if (sender() == m_ui->serverCombo) {
        fillUserNameCombo();
        // Sent after the user names are filled, since readiness depends on the address alone. A
        // user name change sends nothing.
        emit readyForConnectChanged();
    } else if (sender() == m_ui->userNameComboBox) {
        const QString password = getRememberedPassword(connectionWidgetName(), server(), userName());
        m_ui->passwordLineEdit->setText(password);
        m_ui->rememberCheckBox->setChecked(!password.isEmpty());
    }
}

void WSConnectionWidget::setVisible(bool visible)
{
    // Lets a listener ask this widget again when it is shown, though no text has changed.
    if (visible)
        emit readyForConnectChanged();
    ConnectionWidget::setVisible(visible);
}

} // namespace zyl
