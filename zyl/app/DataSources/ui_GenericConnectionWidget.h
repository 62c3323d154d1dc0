/*
 * Lays out three label-and-field rows in a grid on the caller's widget and exposes the controls
 * through public pointers. setupUi must run once before anything else touches the members; it
 * fills the grid, places it over a spacer and ends in retranslateUi, which sets only the label
 * texts. The provider list is left empty and no signal is connected, so both are up to the code
 * that uses the form.
 */
#pragma once

// The generic connection widget's form: provider, connection string and
// configuration string rows above an expanding spacer. Texts are translated
// in the context "GenericConnectionWidget".

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_GenericConnectionWidget {
public:
    QVBoxLayout* verticalLayout;
    QGridLayout* gridLayout;
    QLabel* labelProvider;
    QComboBox* comboProvider;
    QLabel* labelConnection;
    QLineEdit* leConnectionString;
    QLabel* labelConfiguration;
    QLineEdit* leConfigurationString;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* widget)
    {
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("GenericConnectionWidget"));
        widget->resize(400, 300);
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout = new QGridLayout();
        gridLayout->setSpacing(6);
        // Makes the three labels alike. They are created directly on the widget, because the grid
        // is a bare layout and cannot be the parent of a widget.
        const auto label = [widget](const char* name) {
            auto* l = new QLabel(widget);
            l->setObjectName(QString::fromLatin1(name));
            l->setMinimumWidth(70);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return l;
        };
        labelProvider = label("labelProvider");
        comboProvider = new QComboBox(widget);
        comboProvider->setObjectName(QStringLiteral("comboProvider"));
        comboProvider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        comboProvider->setMaxVisibleItems(20);
        labelConnection = label("labelConnection");
        leConnectionString = new QLineEdit(widget);
        leConnectionString->setObjectName(QStringLiteral("leConnectionString"));
        labelConfiguration = label("labelConfiguration");
        leConfigurationString = new QLineEdit(widget);
        leConfigurationString->setObjectName(QStringLiteral("leConfigurationString"));
        gridLayout->addWidget(labelProvider, 0, 0);
        gridLayout->addWidget(comboProvider, 0, 1);
        gridLayout->addWidget(labelConnection, 1, 0);
        gridLayout->addWidget(leConnectionString, 1, 1);
        gridLayout->addWidget(labelConfiguration, 2, 0);
        gridLayout->addWidget(leConfigurationString, 2, 1);
        // A buddy turns the letter after the ampersand into a shortcut to the field: with
        // "&Provider:", Alt+P moves the focus to comboProvider. Without a buddy a label draws the
        // ampersand as text.
        labelProvider->setBuddy(comboProvider);
        labelConnection->setBuddy(leConnectionString);
        labelConfiguration->setBuddy(leConfigurationString);
        // The grid was made without a parent; this call gives it to verticalLayout, which then
        // owns it.
        verticalLayout->addLayout(gridLayout);
        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        retranslateUi(widget);
    }

    void retranslateUi(QWidget*)
    {
        labelProvider->setText(QCoreApplication::translate("GenericConnectionWidget", "&Provider:"));
        labelConnection->setText(QCoreApplication::translate("GenericConnectionWidget", "&Connection string:"));
        // The shortcut letter is f, since "&Connection string:" already uses C and a letter used
        // twice is ambiguous.
        labelConfiguration->setText(QCoreApplication::translate("GenericConnectionWidget", "Con&figuration string:"));
    }
};
