/*
 * Creates the dialog's widgets and layouts in setupUi and fills in the visible texts in
 * retranslateUi, which setupUi calls last and which can be called again after a change of
 * language. The widgets belong to the dialog through Qt's parent chain, so this class deletes
 * nothing. The form starts in a "nothing chosen" state: the error page is in front and OK is
 * disabled, and the code using the form adds the connection pages and changes both.
 */
#pragma once

// The connect data source dialog's form: the connection type row, the
// "Connection Settings" group with the stack of connection widgets (its
// first page the error label), and the OK/Cancel row. Texts are translated
// in the context "ConnectDataSourceDlg".

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

// There is no constructor, so the pointers hold no usable value until setupUi has run.
class Ui_ConnectDataSourceDlg {
public:
    QVBoxLayout* verticalLayout;
    QHBoxLayout* typeRow;
    QLabel* labelConnectionType;
    QComboBox* comboConnectionType;
    QGroupBox* groupBox;
    QGridLayout* gridLayout;
    QStackedWidget* swConn;
    QWidget* swPageErr;
    QLabel* lblErr;
    QHBoxLayout* buttonRow;
    QPushButton* pbOk;
    QPushButton* pbCancel;

    // Expects a dialog without a layout, since Qt does not install a second one on the same
    // widget.
    void setupUi(QDialog* dialog)
    {
        // A name the caller has already set is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("ConnectDataSourceDlg"));
        dialog->resize(558, 415);
        verticalLayout = new QVBoxLayout(dialog);
        // Made without a parent; addLayout below hands it to the vertical layout.
        typeRow = new QHBoxLayout();
        labelConnectionType = new QLabel(dialog);
        labelConnectionType->setObjectName(QStringLiteral("labelConnectionType"));
        comboConnectionType = new QComboBox(dialog);
        comboConnectionType->setObjectName(QStringLiteral("comboConnectionType"));
        typeRow->addWidget(labelConnectionType);
        typeRow->addWidget(comboConnectionType);
        // The expanding spacer takes up the spare width and keeps label and combo box at the left.
        typeRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(typeRow);
        verticalLayout->addItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));
        groupBox = new QGroupBox(dialog);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        gridLayout = new QGridLayout(groupBox);
        swConn = new QStackedWidget(groupBox);
        swConn->setObjectName(QStringLiteral("swConn"));
        // Has no parent yet; the stack takes ownership in addWidget. Being added first gives this
        // page index 0, which the setCurrentIndex call below relies on.
        swPageErr = new QWidget();
        swPageErr->setObjectName(QStringLiteral("swPageErr"));
        auto* errLayout = new QGridLayout(swPageErr);
        lblErr = new QLabel(swPageErr);
        lblErr->setObjectName(QStringLiteral("lblErr"));
        lblErr->setAlignment(Qt::AlignCenter);
        errLayout->addWidget(lblErr, 0, 0);
        swConn->addWidget(swPageErr);
        gridLayout->addWidget(swConn, 0, 0);
        verticalLayout->addWidget(groupBox);
        buttonRow = new QHBoxLayout();
        buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pbOk = new QPushButton(dialog);
        pbOk->setObjectName(QStringLiteral("pbOk"));
        pbOk->setEnabled(false);
        pbCancel = new QPushButton(dialog);
        pbCancel->setObjectName(QStringLiteral("pbCancel"));
        buttonRow->addWidget(pbOk);
        buttonRow->addWidget(pbCancel);
        verticalLayout->addLayout(buttonRow);
        swConn->setCurrentIndex(0);
        retranslateUi(dialog);
    }

    // Touches widgets made in setupUi, so it must not run before it.
    void retranslateUi(QDialog* dialog)
    {
        const char* c = "ConnectDataSourceDlg";
        dialog->setWindowTitle(QCoreApplication::translate(c, "Connect to Data Source"));
        labelConnectionType->setText(QCoreApplication::translate(c, "Connection type:"));
        groupBox->setTitle(QCoreApplication::translate(c, "Connection Settings"));
        lblErr->setText(QCoreApplication::translate(
            c, "error: connection settings not found for the currently selected connection"));
        pbOk->setText(QCoreApplication::translate(c, "OK"));
        pbCancel->setText(QCoreApplication::translate(c, "Cancel"));
    }
};
