/*
 * Builds the widgets of the dialog and hands them to it as children, so the dialog deletes them
 * and this class merely holds plain pointers. setupUi() creates and arranges the controls, then
 * calls retranslateUi() for their texts. The pointers are null until setupUi() has run, so
 * retranslateUi() must not come first.
 */
#pragma once

// The form of the "WMV Video Properties" dialog, built in code.

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

class Ui_WMVPropertiesDialogClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* labelEncoder = nullptr;
    QComboBox* comboBoxEncoder = nullptr;
    QLabel* labelFrameRate = nullptr;
    QSpinBox* spinBoxBitRate = nullptr;
    QVBoxLayout* verticalLayout_15 = nullptr;
    QHBoxLayout* horizontalLayout_9 = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void setupUi(QDialog* dialog)
    {
        // A name the caller has already given the dialog is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QString::fromUtf8("WMVPropertiesDialogClass"));
        dialog->resize(430, 128);
        // Constructed on the dialog, this layout becomes its top-level one; the inner layouts
        // start without a parent and are adopted by addLayout().
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
        formLayout = new QFormLayout();
        formLayout->setObjectName(QString::fromUtf8("formLayout"));
        formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

        labelEncoder = new QLabel(dialog);
        labelEncoder->setObjectName(QString::fromUtf8("labelEncoder"));
        formLayout->setWidget(0, QFormLayout::LabelRole, labelEncoder);
        comboBoxEncoder = new QComboBox(dialog);
        comboBoxEncoder->setObjectName(QString::fromUtf8("comboBoxEncoder"));
        comboBoxEncoder->setSizePolicy(QSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
        formLayout->setWidget(0, QFormLayout::FieldRole, comboBoxEncoder);

        labelFrameRate = new QLabel(dialog);
        labelFrameRate->setObjectName(QString::fromUtf8("labelFrameRate"));
        formLayout->setWidget(1, QFormLayout::LabelRole, labelFrameRate);
        spinBoxBitRate = new QSpinBox(dialog);
        spinBoxBitRate->setObjectName(QString::fromUtf8("spinBoxBitRate"));
        spinBoxBitRate->setSizePolicy(QSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred));
        // The range has to precede the value: a QSpinBox starts with 0 to 99 and clamps, so
        // setValue(1500) before setMaximum() would leave 99.
        spinBoxBitRate->setMinimum(1);
        spinBoxBitRate->setMaximum(50000);
        spinBoxBitRate->setSingleStep(100);
        spinBoxBitRate->setValue(1500);
        formLayout->setWidget(1, QFormLayout::FieldRole, spinBoxBitRate);
        verticalLayout->addLayout(formLayout);

        verticalLayout_15 = new QVBoxLayout();
        verticalLayout_15->setObjectName(QString::fromUtf8("verticalLayout_15"));
        horizontalLayout_9 = new QHBoxLayout();
        horizontalLayout_9->setObjectName(QString::fromUtf8("horizontalLayout_9"));
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_9->addItem(horizontalSpacer);
        okButton = new QPushButton(dialog);
        okButton->setObjectName(QString::fromUtf8("okButton"));
        // With autoDefault off on both buttons, focusing Cancel does not make it the default, and
        // Enter in the dialog still goes to Ok.
        okButton->setAutoDefault(false);
        okButton->setDefault(true);
        horizontalLayout_9->addWidget(okButton);
        cancelButton = new QPushButton(dialog);
        cancelButton->setObjectName(QString::fromUtf8("cancelButton"));
        cancelButton->setAutoDefault(false);
        horizontalLayout_9->addWidget(cancelButton);
        verticalLayout_15->addLayout(horizontalLayout_9);
        verticalLayout->addLayout(verticalLayout_15);

        // The buddy gives the label's mnemonic its target: Alt+E focuses the encoder box.
        labelEncoder->setBuddy(comboBoxEncoder);
        QWidget::setTabOrder(okButton, cancelButton);
        retranslateUi(dialog);
        // Matches slots named on_<objectName>_<signal> on the dialog, so it must follow the
        // creation and naming of the children.
        QMetaObject::connectSlotsByName(dialog);
    }

    // Sets nothing but texts and the shortcut, so it can run again after a language change without
    // losing the entered bitrate.
    void retranslateUi(QDialog* dialog)
    {
        const char* context = "WMVPropertiesDialogClass";
        dialog->setWindowTitle(QCoreApplication::translate(context, "WMV Video Properties"));
        labelEncoder->setText(QCoreApplication::translate(context, "&Encoding:"));
        labelFrameRate->setText(QCoreApplication::translate(context, "Bitrate:"));
        // The suffix is display text: the box shows "1500 kBit/sec" while value() stays 1500.
        spinBoxBitRate->setSuffix(QCoreApplication::translate(context, " kBit/sec"));
        okButton->setText(QCoreApplication::translate(context, "&Ok"));
        // Must follow setText(), which replaces the shortcut with the one from its mnemonic, here
        // Alt+O.
        okButton->setShortcut(QKeySequence(QCoreApplication::translate(context, "S")));
        cancelButton->setText(QCoreApplication::translate(context, "&Cancel"));
    }
};
