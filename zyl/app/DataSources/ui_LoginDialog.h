/*
 * Fills a dialog with a credentials form and exposes its controls to the dialog's own code.
 * setupUi creates the widgets from top to bottom, puts them in one column with a button row at the
 * end, and finishes with retranslateUi. OK and Cancel are not connected to anything here, so
 * accepting, rejecting and reading the fields are left to the caller. The text of labelDataSource
 * needs care, since retranslateUi overwrites it.
 */
#pragma once

// The login dialog's form: which data source, the user name and password
// fields, and the OK/Cancel row. Texts are translated in the context
// "LoginDialog". Every object is a child of the dialog.

#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

class Ui_LoginDialog {
public:
    QVBoxLayout* verticalLayout;
    QLabel* label_4;
    QLabel* labelDataSource;
    QLabel* label;
    QLineEdit* leUserName;
    QLabel* label_2;
    QLineEdit* lePassword;
    QHBoxLayout* horizontalLayout;
    QPushButton* pbOk;
    QPushButton* pbCancel;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("LoginDialog"));
        dialog->resize(280, 239);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        label_4 = new QLabel(dialog);
        label_4->setObjectName(QStringLiteral("label_4"));
        verticalLayout->addWidget(label_4);
        labelDataSource = new QLabel(dialog);
        labelDataSource->setObjectName(QStringLiteral("labelDataSource"));
        // Changing a copy of the label's own font alters the weight alone and keeps the family and
        // size.
        QFont bold = labelDataSource->font();
        bold.setBold(true);
        labelDataSource->setFont(bold);
        // The name of a data source is shown as it is, never as markup.
        labelDataSource->setTextFormat(Qt::PlainText);
        // Lets the user select the name with mouse or keyboard, for instance to copy it.
        labelDataSource->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse |
                                                 Qt::TextSelectableByKeyboard);
        verticalLayout->addWidget(labelDataSource);
        verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        verticalLayout->addWidget(label);
        leUserName = new QLineEdit(dialog);
        leUserName->setObjectName(QStringLiteral("leUserName"));
        verticalLayout->addWidget(leUserName);
        label_2 = new QLabel(dialog);
        label_2->setObjectName(QStringLiteral("label_2"));
        verticalLayout->addWidget(label_2);
        lePassword = new QLineEdit(dialog);
        lePassword->setObjectName(QStringLiteral("lePassword"));
        // Hides the typed characters on screen only; text() still returns the password itself.
        lePassword->setEchoMode(QLineEdit::Password);
        verticalLayout->addWidget(lePassword);
        verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        // The stretch in front of the buttons pushes them to the right edge.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pbOk = new QPushButton(dialog);
        pbOk->setObjectName(QStringLiteral("pbOk"));
        // OK starts disabled and nothing in this class enables it; the code using the form has to.
        pbOk->setEnabled(false);
        horizontalLayout->addWidget(pbOk);
        pbCancel = new QPushButton(dialog);
        pbCancel->setObjectName(QStringLiteral("pbCancel"));
        horizontalLayout->addWidget(pbCancel);
        verticalLayout->addLayout(horizontalLayout);
        label->setBuddy(leUserName);
        label_2->setBuddy(lePassword);
        retranslateUi(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(tr("Enter Credentials"));
        label_4->setText(tr("Enter credentials for:"));
        // Puts the placeholder back each time retranslateUi runs, so the real source name must be
        // set after setupUi, and again after any later call.
        labelDataSource->setText(tr("Some sort of context info"));
        label->setText(tr("&User Name:"));
        label_2->setText(tr("&Password:"));
        pbOk->setText(tr("OK"));
        pbCancel->setText(tr("Cancel"));
    }

private:
    // This class is no QObject and inherits no tr(), so this one does the lookup in a fixed
    // context. A text with no translation comes back unchanged.
    static QString tr(const char* text) { return QCoreApplication::translate("LoginDialog", text); }
};
