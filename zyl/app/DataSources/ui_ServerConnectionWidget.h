/*
 * Builds the controls for signing in to a service and choosing a data store, in two frames on the
 * caller's widget. setupUi makes the service frame with its three rows, then the data store frame,
 * then buddies and tab order, and last calls retranslateUi. Both buttons start disabled, the lists
 * start empty and nothing is connected, so the code using the form drives the change between
 * logged out and logged in. With the two parts in separate frames, that code can enable or hide
 * each part with one call.
 */
#pragma once

// The server connection widget's form: the service frame (service, user
// name and password, the remember box, logout and login) and the data store
// frame above a spacer. Texts are translated in the context
// "ServerConnectionWidget".

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_ServerConnectionWidget {
public:
    QVBoxLayout* verticalLayout;
    QFrame* frameService;
    // Stacks the rows inside frameService. The row layouts are locals in setupUi, have no members
    // of their own and are owned by this layout once added.
    QVBoxLayout* serviceRows;
    QLabel* lblService;
    QComboBox* serviceCombo;
    QLabel* lblUserName;
    QComboBox* userNameComboBox;
    QLabel* lblPassword;
    QLineEdit* passwordLineEdit;
    QCheckBox* rememberCheckBox;
    QPushButton* logoutButton;
    QPushButton* loginButton;
    QFrame* frameDataStore;
    QLabel* lblDataStore;
    QComboBox* dataStoreCombo;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* widget)
    {
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("ServerConnectionWidget"));
        widget->resize(400, 300);
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(6);
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        frameService = new QFrame(widget);
        frameService->setObjectName(QStringLiteral("frameService"));
        serviceRows = new QVBoxLayout(frameService);
        serviceRows->setContentsMargins(0, 0, 0, 0);
        auto* row1 = new QHBoxLayout();
        lblService = new QLabel(frameService);
        lblService->setObjectName(QStringLiteral("lblService"));
        // The same number as the left margin of the next two rows; change them together, or those
        // rows no longer line up under serviceCombo.
        lblService->setFixedWidth(70);
        serviceCombo = new QComboBox(frameService);
        serviceCombo->setObjectName(QStringLiteral("serviceCombo"));
        // A service that is not in the list can be typed in.
        serviceCombo->setEditable(true);
        serviceCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row1->addWidget(lblService);
        row1->addWidget(serviceCombo);
        serviceRows->addLayout(row1);

        auto* row2 = new QHBoxLayout();
        // Indents the row by the width of lblService, so that it begins about below serviceCombo,
        // which starts at 70 plus the layout spacing.
        row2->setContentsMargins(70, 0, 0, 0);
        lblUserName = new QLabel(frameService);
        lblUserName->setObjectName(QStringLiteral("lblUserName"));
        userNameComboBox = new QComboBox(frameService);
        userNameComboBox->setObjectName(QStringLiteral("userNameComboBox"));
        userNameComboBox->setEditable(true);
        userNameComboBox->setMinimumWidth(100);
        lblPassword = new QLabel(frameService);
        lblPassword->setObjectName(QStringLiteral("lblPassword"));
        passwordLineEdit = new QLineEdit(frameService);
        passwordLineEdit->setObjectName(QStringLiteral("passwordLineEdit"));
        passwordLineEdit->setEchoMode(QLineEdit::Password);
        row2->addWidget(lblUserName);
        row2->addWidget(userNameComboBox);
        row2->addWidget(lblPassword);
        row2->addWidget(passwordLineEdit);
        serviceRows->addLayout(row2);

        auto* row3 = new QHBoxLayout();
        row3->setContentsMargins(70, 0, 0, 0);
        rememberCheckBox = new QCheckBox(frameService);
        rememberCheckBox->setObjectName(QStringLiteral("rememberCheckBox"));
        logoutButton = new QPushButton(frameService);
        logoutButton->setObjectName(QStringLiteral("logoutButton"));
        logoutButton->setMaximumSize(75, 23);
        // Neither Logout here nor Login below is enabled by this class; both wait for the caller.
        logoutButton->setEnabled(false);
        loginButton = new QPushButton(frameService);
        loginButton->setObjectName(QStringLiteral("loginButton"));
        loginButton->setMaximumSize(75, 23);
        loginButton->setEnabled(false);
        row3->addWidget(rememberCheckBox);
        // Pushes the two buttons to the right and leaves the remember box at the left.
        row3->addItem(new QSpacerItem(50, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row3->addWidget(logoutButton);
        row3->addWidget(loginButton);
        serviceRows->addLayout(row3);
        verticalLayout->addWidget(frameService);

        frameDataStore = new QFrame(widget);
        frameDataStore->setObjectName(QStringLiteral("frameDataStore"));
        auto* storeRow = new QHBoxLayout(frameDataStore);
        storeRow->setContentsMargins(0, 0, 0, 0);
        lblDataStore = new QLabel(frameDataStore);
        lblDataStore->setObjectName(QStringLiteral("lblDataStore"));
        // A minimum and not a fixed width: up to 70 the combo box lines up with serviceCombo
        // above, and a longer translated text widens the label.
        lblDataStore->setMinimumWidth(70);
        dataStoreCombo = new QComboBox(frameDataStore);
        dataStoreCombo->setObjectName(QStringLiteral("dataStoreCombo"));
        dataStoreCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        storeRow->addWidget(lblDataStore);
        storeRow->addWidget(dataStoreCombo);
        verticalLayout->addWidget(frameDataStore);
        verticalSpacer = new QSpacerItem(20, 87, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);

        // The buddies give the labels' ampersands their effect: "&Data store:" makes Alt+D move
        // the focus to dataStoreCombo.
        lblService->setBuddy(serviceCombo);
        lblUserName->setBuddy(userNameComboBox);
        lblPassword->setBuddy(passwordLineEdit);
        lblDataStore->setBuddy(dataStoreCombo);
        // The chain runs through the service frame and on into the data store frame, which works
        // because both are in the same window. Tab skips disabled widgets, so while both buttons
        // are disabled it goes from rememberCheckBox to dataStoreCombo.
        QWidget::setTabOrder(serviceCombo, userNameComboBox);
        QWidget::setTabOrder(userNameComboBox, passwordLineEdit);
        QWidget::setTabOrder(passwordLineEdit, rememberCheckBox);
        QWidget::setTabOrder(rememberCheckBox, logoutButton);
        QWidget::setTabOrder(logoutButton, loginButton);
        QWidget::setTabOrder(loginButton, dataStoreCombo);
        retranslateUi(widget);
    }

    void retranslateUi(QWidget* widget)
    {
        const char* c = "ServerConnectionWidget";
        // Seen only if the widget is shown as a window of its own.
        widget->setWindowTitle(QCoreApplication::translate(c, "ServerConnectionWidget"));
        lblService->setText(QCoreApplication::translate(c, "&Service:"));
        lblUserName->setText(QCoreApplication::translate(c, "&User name:"));
        lblPassword->setText(QCoreApplication::translate(c, "&Password:"));
        rememberCheckBox->setText(QCoreApplication::translate(c, "&Remember password"));
        // The shortcut letters of the form are S, U, P, R, O, L and D. Logout takes O because
        // Login uses L; with a letter used twice, the shortcut would only move the focus and no
        // longer press the button.
        logoutButton->setText(QCoreApplication::translate(c, "L&ogout"));
        loginButton->setText(QCoreApplication::translate(c, "&Login"));
        lblDataStore->setText(QCoreApplication::translate(c, "&Data store:"));
    }
};
