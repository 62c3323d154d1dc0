#pragma once

// The "File Data Source Reconnection" dialog's form: the table of the
// source files with their original and new paths, and OK and Cancel.
// Texts are translated in the context "DataSourceReconnectDlg". Every
// object is a child of the dialog.

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

class Ui_DataSourceReconnectDlg {
public:
    QVBoxLayout* verticalLayout;
    QTreeView* fileTree;
    QDialogButtonBox* buttonBox;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("DataSourceReconnectDlg"));
        dialog->resize(518, 397);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        fileTree = new QTreeView(dialog);
        fileTree->setObjectName(QStringLiteral("fileTree"));
        fileTree->setTextElideMode(Qt::ElideMiddle);
        fileTree->setRootIsDecorated(false);
        fileTree->header()->setDefaultSectionSize(225);
        fileTree->header()->setStretchLastSection(true);
        verticalLayout->addWidget(fileTree);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        verticalLayout->addWidget(buttonBox);
        retranslateUi(dialog);
    }

    void retranslateUi(QDialog* dialog) { dialog->setWindowTitle(tr("File Data Source Reconnection")); }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("DataSourceReconnectDlg", text); }
};
