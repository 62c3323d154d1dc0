/*
 * Lays out the configuration dialog in three bands, the common widget, the tabs and the buttons,
 * and then sets the texts through retranslateUi, which can be repeated on its own. The tab widget
 * is created empty; its pages come from the code using the form. The dialog owns the widgets
 * through Qt's parent chain, so the pointers here are for access only and are valid once setupUi
 * has run.
 */
#pragma once

// The configuration dialog's form: the common page above the tabs, the
// tabs of the pages, and "Close && Refresh", "OK" and "Cancel". Texts are
// translated in the context "DataSourceConfigurationDlg".

#include "DataSources/DsCommonWidget.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

class Ui_DataSourceConfigurationDlg {
public:
    QVBoxLayout* verticalLayout_2;
    // The row above the tabs; horizontalLayout without a number is the button row at the bottom.
    QHBoxLayout* horizontalLayout_2;
    zyl::DsCommonWidget* commonWidget;
    QSpacerItem* horizontalSpacer_2;
    QTabWidget* dsConfigureTabs;
    QHBoxLayout* horizontalLayout;
    QSpacerItem* horizontalSpacer;
    QPushButton* btnOkRefresh;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("DataSourceConfigurationDlg"));
        dialog->resize(647, 811);
        verticalLayout_2 = new QVBoxLayout(dialog);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        commonWidget = new zyl::DsCommonWidget(dialog);
        commonWidget->setObjectName(QStringLiteral("commonWidget"));
        horizontalLayout_2->addWidget(commonWidget);
        horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer_2);
        verticalLayout_2->addLayout(horizontalLayout_2);
        dsConfigureTabs = new QTabWidget(dialog);
        dsConfigureTabs->setObjectName(QStringLiteral("dsConfigureTabs"));
        dsConfigureTabs->setAutoFillBackground(true);
        dsConfigureTabs->setTabPosition(QTabWidget::North);
        dsConfigureTabs->setTabShape(QTabWidget::Rounded);
        verticalLayout_2->addWidget(dsConfigureTabs);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalSpacer = new QSpacerItem(22, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        btnOkRefresh = new QPushButton(dialog);
        btnOkRefresh->setObjectName(QStringLiteral("btnOkRefresh"));
        // Starts disabled, so the code using the form has to enable it before it can be clicked.
        btnOkRefresh->setEnabled(false);
        btnOkRefresh->setAutoDefault(true);
        btnOkRefresh->setDefault(false);
        horizontalLayout->addWidget(btnOkRefresh);
        okButton = new QPushButton(dialog);
        okButton->setObjectName(QStringLiteral("okButton"));
        // With autoDefault on all three buttons, Enter presses the one that has the focus. When
        // the focus is elsewhere, such as in a field that does not use the key itself, Enter goes
        // to OK as the default.
        okButton->setAutoDefault(true);
        okButton->setDefault(true);
        horizontalLayout->addWidget(okButton);
        cancelButton = new QPushButton(dialog);
        cancelButton->setObjectName(QStringLiteral("cancelButton"));
        cancelButton->setAutoDefault(true);
        cancelButton->setDefault(false);
        horizontalLayout->addWidget(cancelButton);
        verticalLayout_2->addLayout(horizontalLayout);
        // Moves OK directly behind the tabs in the focus chain. By order of creation it would be
        // tabs, refresh, OK, Cancel; after this call it is tabs, OK, refresh, Cancel.
        QWidget::setTabOrder(dsConfigureTabs, okButton);
        retranslateUi(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        // Keeps the translation context in one place; a different context would miss the
        // translations and show the source texts.
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("DataSourceConfigurationDlg", text);
        };
        dialog->setWindowTitle(tr("Data Source Configuration"));
        // The doubled ampersand is shown as a single one; a single one would be taken as the mark
        // of a shortcut key. Translations have to keep it doubled.
        btnOkRefresh->setText(tr("Close && Refresh"));
        okButton->setText(tr("OK"));
        cancelButton->setText(tr("Cancel"));
    }
};
