#pragma once

// The common page's form: name and description on the left, the source
// type (read-only) and the target class on the right. Texts are translated
// in the context "DsCommonWidget".

#include "Widgets/ExtendedLineEdit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

class Ui_DsCommonWidget {
public:
    QGridLayout* gridLayout;
    QLabel* nameLabel;
    zyl::ExtendedLineEdit* nameEdit;
    QLabel* sourceLabel;
    zyl::ExtendedLineEdit* sourceEdit;
    QLabel* descriptionLabel;
    zyl::ExtendedLineEdit* descriptionEdit;
    QLabel* typeLabel;
    zyl::ExtendedComboBox* typeBox;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("DsCommonWidget"));
        form->resize(464, 64);
        gridLayout = new QGridLayout(form);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        nameLabel = new QLabel(form);
        nameLabel->setObjectName(QStringLiteral("nameLabel"));
        gridLayout->addWidget(nameLabel, 0, 0);
        nameEdit = new zyl::ExtendedLineEdit(form);
        nameEdit->setObjectName(QStringLiteral("nameEdit"));
        gridLayout->addWidget(nameEdit, 0, 1);
        sourceLabel = new QLabel(form);
        sourceLabel->setObjectName(QStringLiteral("sourceLabel"));
        gridLayout->addWidget(sourceLabel, 0, 2);
        sourceEdit = new zyl::ExtendedLineEdit(form);
        sourceEdit->setObjectName(QStringLiteral("sourceEdit"));
        sourceEdit->setReadOnly(true);
        sourceEdit->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
        gridLayout->addWidget(sourceEdit, 0, 3);
        descriptionLabel = new QLabel(form);
        descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
        gridLayout->addWidget(descriptionLabel, 1, 0);
        descriptionEdit = new zyl::ExtendedLineEdit(form);
        descriptionEdit->setObjectName(QStringLiteral("descriptionEdit"));
        gridLayout->addWidget(descriptionEdit, 1, 1);
        typeLabel = new QLabel(form);
        typeLabel->setObjectName(QStringLiteral("typeLabel"));
        gridLayout->addWidget(typeLabel, 1, 2);
        typeBox = new zyl::ExtendedComboBox(form);
        typeBox->setObjectName(QStringLiteral("typeBox"));
        typeBox->setMinimumSize(QSize(200, 0));
        typeBox->setEditable(true);
        typeBox->setMaxVisibleItems(15);
        gridLayout->addWidget(typeBox, 1, 3);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("DsCommonWidget", text); };
        form->setWindowTitle(tr("Form"));
        nameLabel->setText(tr("Name"));
        nameEdit->setPlaceholderText(tr("<Multiple Values>"));
        sourceLabel->setText(tr("Source"));
        sourceEdit->setPlaceholderText(tr("<Multiple Values>"));
        descriptionLabel->setText(tr("Description"));
        descriptionEdit->setPlaceholderText(tr("<Multiple Values>"));
        typeLabel->setText(tr("Type"));
    }
};
