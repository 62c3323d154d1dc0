/*
 * Builds the address and credentials controls of a server connection on the caller's widget. The
 * frame holds the server label at the left and a grid with the fields at the right; setupUi nests
 * these, links the labels to their fields and ends in retranslateUi for the texts. Call setupUi
 * once, before retranslateUi or any use of the members. The server and user name lists are left
 * empty and no signal is connected.
 */
#pragma once

// The web feature server connection widget's form: the server address,
// user name and password, and the remember box in one frame above a
// spacer. Texts are translated in the context "WSConnectionWidget".

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_WSConnectionWidget {
public:
    QVBoxLayout* verticalLayout;
    QFrame* frameServer;
    QLabel* lblServer;
    QGridLayout* gridLayout;
    QComboBox* serverCombo;
    QLabel* lblUserName;
    QComboBox* userNameComboBox;
    QLabel* lblPassword;
    QLineEdit* passwordLineEdit;
    QCheckBox* rememberCheckBox;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* widget)
    {
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("WSConnectionWidget"));
        widget->resize(400, 353);
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        frameServer = new QFrame(widget);
        frameServer->setObjectName(QStringLiteral("frameServer"));
        auto* row = new QHBoxLayout(frameServer);
        row->setContentsMargins(0, 0, 0, 0);
        lblServer = new QLabel(frameServer);
        lblServer->setObjectName(QStringLiteral("lblServer"));
        lblServer->setMinimumWidth(70);
        // The label stands beside the whole grid, which is three rows high; aligned to the top,
        // its text stays next to the server field instead of the middle.
        lblServer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(lblServer);
        gridLayout = new QGridLayout();
        gridLayout->setSpacing(4);
        // No tab order is set in this form, so Tab follows the order of creation: server, user
        // name, password, remember box. Moving a constructor call moves its stop.
        serverCombo = new QComboBox(frameServer);
        serverCombo->setObjectName(QStringLiteral("serverCombo"));
        serverCombo->setEditable(true);
        serverCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Spans both grid columns, as does the user row below; only the third row uses the columns
        // apart.
        gridLayout->addWidget(serverCombo, 0, 0, 1, 2);
        // A row layout of its own keeps the widths of these four widgets independent of the grid
        // columns.
        auto* userRow = new QHBoxLayout();
        lblUserName = new QLabel(frameServer);
        lblUserName->setObjectName(QStringLiteral("lblUserName"));
        userNameComboBox = new QComboBox(frameServer);
        userNameComboBox->setObjectName(QStringLiteral("userNameComboBox"));
        userNameComboBox->setEditable(true);
        userNameComboBox->setMinimumWidth(100);
        lblPassword = new QLabel(frameServer);
        lblPassword->setObjectName(QStringLiteral("lblPassword"));
        passwordLineEdit = new QLineEdit(frameServer);
        passwordLineEdit->setObjectName(QStringLiteral("passwordLineEdit"));
        passwordLineEdit->setEchoMode(QLineEdit::Password);
        userRow->addWidget(lblUserName);
        userRow->addWidget(userNameComboBox);
        userRow->addWidget(lblPassword);
        userRow->addWidget(passwordLineEdit);
        gridLayout->addLayout(userRow, 1, 0, 1, 2);
        rememberCheckBox = new QCheckBox(frameServer);
        rememberCheckBox->setObjectName(QStringLiteral("rememberCheckBox"));
        gridLayout->addWidget(rememberCheckBox, 2, 0);
        // The stretch in column 1 takes the spare width and leaves rememberCheckBox at the left,
        // no wider than it needs.
        gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);
        // Until this call the grid has no parent; row then owns it, together with the layout
        // nested in it.
        row->addLayout(gridLayout);
        verticalLayout->addWidget(frameServer);
        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        // The fields answer to Alt+S, Alt+U and Alt+P, and the remember box to Alt+R through its
        // own text, so a new control needs another letter.
        lblServer->setBuddy(serverCombo);
        lblUserName->setBuddy(userNameComboBox);
        lblPassword->setBuddy(passwordLineEdit);
        retranslateUi(widget);
    }

    void retranslateUi(QWidget* widget)
    {
        const char* c = "WSConnectionWidget";
        widget->setWindowTitle(QCoreApplication::translate(c, "WSConnectionWidget"));
        lblServer->setText(QCoreApplication::translate(c, "&Server URL:"));
        lblUserName->setText(QCoreApplication::translate(c, "&User name:"));
        lblPassword->setText(QCoreApplication::translate(c, "&Password:"));
        rememberCheckBox->setText(QCoreApplication::translate(c, "&Remember password"));
    }
};
