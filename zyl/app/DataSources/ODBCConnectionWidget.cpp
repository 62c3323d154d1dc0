/*
 * Builds a connection string from a source, a user name and a password, and connects through the
 * server provider. The fields feed one another: a new source refills the user names, and a new
 * user name looks up the remembered password. After connecting, the source and user are recorded,
 * and the password is remembered or forgotten according to the check box.
 */
#include "ODBCConnectionWidget.h"

#include "ConnectionText.h"

#include "ui_ODBCConnectionWidget.h"

#include "VexaConnectionString.h"
#include "VexaServerDataProvider.h"

namespace zyl {

ODBCConnectionWidget::ODBCConnectionWidget(api::CoreCityModel* model,
                                           const std::shared_ptr<api::VexaServerDataProvider>& provider,
                                           QWidget* parent)
    : ConnectionWidget(QStringLiteral("ODBCConnectionWidget"), model, parent)
    , m_ui(std::make_shared<Ui_ODBCConnectionWidget>())
    , m_provider(provider)
{
    m_ui->setupUi(this);
    connect(m_ui->sourceLineEdit, &QLineEdit::textChanged, this, &ODBCConnectionWidget::textChangedAndValidate);
    connect(m_ui->userNameComboBox, &QComboBox::editTextChanged, this, &ODBCConnectionWidget::textChangedAndValidate);
}

ODBCConnectionWidget::~ODBCConnectionWidget() = default;

bool ODBCConnectionWidget::isReadyForConnect() const
{
    return !m_ui->sourceLineEdit->text().isEmpty();
}

QString ODBCConnectionWidget::getDataSourceName() const
{
    return m_ui->sourceLineEdit->text().trimmed();
}

// The password is not trimmed, as blanks may belong to it. Passing all values to a single arg()
// call matters: they are inserted in one pass, so a password containing "%1" is not taken for a
// placeholder.
QString ODBCConnectionWidget::getConnectionString() const
{
    const QString source = m_ui->sourceLineEdit->text().trimmed();
    const QString user = m_ui->userNameComboBox->currentText().trimmed();
    const QString password = m_ui->passwordLineEdit->text();
    // Each value quoted where the grammar needs it (a password with ";" or
    // blanks at its ends; an ODBC connection string always, as it holds ";").
    if (m_ui->sourceTypeCombo->currentIndex() == DataSourceName)
        return QStringLiteral("DataSourceName=%1; UserId=%2; Password=%3; GenerateDefaultGeometryProperty=false;")
            .arg(ConnectionText::Value(source), ConnectionText::Value(user), ConnectionText::Value(password));
    const QString quoted = QString::fromStdWString(VexaConnectionString::Quote(source.toStdWString()));
    return QStringLiteral("ConnectionString=%1; UserId=%2; Password=%3; GenerateDefaultGeometryProperty=false;")
        .arg(quoted, ConnectionText::Value(user), ConnectionText::Value(password));
}

void ODBCConnectionWidget::connectDataSource(ConfigSink& sink)
{
    if (!m_provider || !isReadyForConnect())
        return;
    const std::wstring connection = getConnectionString().toStdWString();
    // Recording comes after this call, so an exception from it leaves the remembered entries
    // untouched.
    m_provider->connect(cityModel(), sink, connection.c_str(), nullptr);
    const QString source = m_ui->sourceLineEdit->text().trimmed();
    const QString user = m_ui->userNameComboBox->currentText().trimmed();
    serviceMruList().recordService(source, user);
    // The key is the widget name, source and user, trimmed just as in textChangedAndValidate(); if
    // the two differed, the password would not be found again.
    if (m_ui->rememberPwdCheckBox->isChecked())
        rememberPassword(connectionWidgetName(), source, user, m_ui->passwordLineEdit->text());
    else
        forgetPassword(connectionWidgetName(), source, user);
}

void ODBCConnectionWidget::fillUserNameCombo()
{
    fillCombo(m_ui->userNameComboBox, serviceMruList().getUserNames(m_ui->sourceLineEdit->text().trimmed()), true);
}

void ODBCConnectionWidget::textChangedAndValidate()
{
    // sender() tells which field changed, so a direct call would only emit the signal. If
    // refilling the names alters the combo box's text, this slot is entered again with the combo
    // box as sender.
    if (sender() == m_ui->sourceLineEdit)
        fillUserNameCombo();
    else if (sender() == m_ui->userNameComboBox) {
        const QString password = getRememberedPassword(connectionWidgetName(), m_ui->sourceLineEdit->text().trimmed(),
                                                       m_ui->userNameComboBox->currentText().trimmed());
        // The password field follows the user name: with nothing remembered it is emptied,
        // replacing whatever was typed. The box is set to match, so connecting without touching it
        // keeps the cache as it was.
        m_ui->passwordLineEdit->setText(password);
        m_ui->rememberPwdCheckBox->setChecked(!password.isEmpty());
    }
    emit readyForConnectChanged();
}

} // namespace zyl
