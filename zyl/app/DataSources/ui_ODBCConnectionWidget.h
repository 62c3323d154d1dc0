/*
 * Builds the controls for an ODBC connection on a caller's widget: a three-column grid inside a
 * frame. setupUi has to come first, as it sets the member pointers; it creates the widgets, places
 * them, links labels and tab order, then calls retranslateUi. The entries of sourceTypeCombo are
 * split between the two methods: setupUi adds them empty and retranslateUi gives them their texts
 * by index. Reacting to a change of source type and storing the password are left to the code that
 * uses the form.
 */
#pragma once

// The ODBC connection widget's form: source type, source, user name and
// password, the remember box, above a spacer. Texts are translated in the
// context "ODBCConnectionWidget".

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_ODBCConnectionWidget {
public:
    QVBoxLayout* verticalLayout;
    QFrame* frameSource;
    QGridLayout* gridLayout;
    QLabel* labelSourceType;
    QComboBox* sourceTypeCombo;
    QLabel* labelSource;
    QLineEdit* sourceLineEdit;
    QLabel* labelUserName;
    QComboBox* userNameComboBox;
    QLabel* labelPassword;
    QLineEdit* passwordLineEdit;
    QCheckBox* rememberPwdCheckBox;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* widget)
    {
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("ODBCConnectionWidget"));
        widget->resize(404, 198);
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        frameSource = new QFrame(widget);
        frameSource->setObjectName(QStringLiteral("frameSource"));
        gridLayout = new QGridLayout(frameSource);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        // Captures this because the labels go on frameSource, a member that must already be
        // created when the lambda runs.
        const auto label = [this](const char* name) {
            auto* l = new QLabel(frameSource);
            l->setObjectName(QString::fromLatin1(name));
            l->setMinimumWidth(66);
            return l;
        };
        labelSourceType = label("labelSourceType");
        sourceTypeCombo = new QComboBox(frameSource);
        sourceTypeCombo->setObjectName(QStringLiteral("sourceTypeCombo"));
        // Two empty entries reserve indexes 0 and 1. setItemText in retranslateUi changes existing
        // entries only, so without these the list would stay empty.
        sourceTypeCombo->addItem(QString());
        sourceTypeCombo->addItem(QString());
        labelSource = label("labelSource");
        sourceLineEdit = new QLineEdit(frameSource);
        sourceLineEdit->setObjectName(QStringLiteral("sourceLineEdit"));
        labelUserName = new QLabel(frameSource);
        labelUserName->setObjectName(QStringLiteral("labelUserName"));
        userNameComboBox = new QComboBox(frameSource);
        userNameComboBox->setObjectName(QStringLiteral("userNameComboBox"));
        // Editable, so a user name that is not in the list can be typed.
        userNameComboBox->setEditable(true);
        labelPassword = new QLabel(frameSource);
        labelPassword->setObjectName(QStringLiteral("labelPassword"));
        passwordLineEdit = new QLineEdit(frameSource);
        passwordLineEdit->setObjectName(QStringLiteral("passwordLineEdit"));
        passwordLineEdit->setEchoMode(QLineEdit::Password);
        rememberPwdCheckBox = new QCheckBox(frameSource);
        rememberPwdCheckBox->setObjectName(QStringLiteral("rememberPwdCheckBox"));
        gridLayout->addWidget(labelSourceType, 0, 0);
        // The field spans columns 1 and 2, while rows 2 and 3 put a label in column 1 and its
        // field in column 2. So the user name, password and remember box sit indented below the
        // source field.
        gridLayout->addWidget(sourceTypeCombo, 0, 1, 1, 2);
        gridLayout->addWidget(labelSource, 1, 0);
        gridLayout->addWidget(sourceLineEdit, 1, 1, 1, 2);
        gridLayout->addWidget(labelUserName, 2, 1);
        gridLayout->addWidget(userNameComboBox, 2, 2);
        gridLayout->addWidget(labelPassword, 3, 1);
        gridLayout->addWidget(passwordLineEdit, 3, 2);
        gridLayout->addWidget(rememberPwdCheckBox, 4, 1, 1, 2);
        // labelUserName gets no buddy and its text has no ampersand, so it offers no shortcut; the
        // other three labels do.
        labelSourceType->setBuddy(sourceTypeCombo);
        labelSource->setBuddy(sourceLineEdit);
        labelPassword->setBuddy(passwordLineEdit);
        verticalLayout->addWidget(frameSource);
        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        // Each call puts its second widget right after its first, so the calls run from front to
        // back to form one chain.
        QWidget::setTabOrder(sourceTypeCombo, sourceLineEdit);
        QWidget::setTabOrder(sourceLineEdit, userNameComboBox);
        QWidget::setTabOrder(userNameComboBox, passwordLineEdit);
        QWidget::setTabOrder(passwordLineEdit, rememberPwdCheckBox);
        retranslateUi(widget);
    }

    void retranslateUi(QWidget* widget)
    {
        const char* c = "ODBCConnectionWidget";
        widget->setWindowTitle(QCoreApplication::translate(c, "ODBC Connection Widget"));
        labelSourceType->setText(QCoreApplication::translate(c, "Source &type:"));
        // Index 0 is the data source name and index 1 the connection string; swapping them changes
        // what the current index means to code that reads it.
        sourceTypeCombo->setItemText(0, QCoreApplication::translate(c, "Data Source Name (DSN)"));
        sourceTypeCombo->setItemText(1, QCoreApplication::translate(c, "Connection String"));
        labelSource->setText(QCoreApplication::translate(c, "&Source:"));
        labelUserName->setText(QCoreApplication::translate(c, "User name:"));
        labelPassword->setText(QCoreApplication::translate(c, "&Password:"));
        rememberPwdCheckBox->setText(QCoreApplication::translate(c, "&Remember password"));
    }
};
