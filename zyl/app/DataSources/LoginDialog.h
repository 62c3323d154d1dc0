#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class Ui_LoginDialog;

namespace zyl {

// Asks for the user name and password of one data source. It checks
// nothing: the caller tries the credentials and runs the same dialog again
// (which keeps what was typed) when they fail. The user name is read
// trimmed, the password exactly as typed. GUI thread only.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(QWidget* parent, const QString& dataSource, const QString& userName);
    ~LoginDialog() override;

    QString getUserName() const;
    QString getPassword() const;
    Ui_LoginDialog& form() { return *m_ui; }

private:
    std::shared_ptr<Ui_LoginDialog> m_ui;
};

} // namespace zyl
