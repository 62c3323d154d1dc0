/*
 * Shows the data source's name with a prefilled user name and leaves both fields readable after
 * closing, since accept() and reject() only hide the dialog.
 */
#include "LoginDialog.h"

#include "ui_LoginDialog.h"

namespace zyl {

LoginDialog::LoginDialog(QWidget* parent, const QString& dataSource, const QString& userName)
    : QDialog(parent)
    , m_ui(std::make_shared<Ui_LoginDialog>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_ui->pbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->pbCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->labelDataSource->setText(dataSource);
    m_ui->leUserName->setText(userName);
    // OK is available from the start, because empty fields are not refused here.
    m_ui->pbOk->setEnabled(true);
}

LoginDialog::~LoginDialog() = default;

QString LoginDialog::getUserName() const
{
    return m_ui->leUserName->text().trimmed();
}

QString LoginDialog::getPassword() const
{
    // Blanks can be part of a password: it is handed on as typed.
    return m_ui->lePassword->text();
}

} // namespace zyl
