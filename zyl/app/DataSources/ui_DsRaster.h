#pragma once

// The raster page's form: clipping, the elevation grid's widgets (no-data
// value, height band) and the image's widgets (classification, colour mask
// with its picker button, band mapping). Texts are translated in the
// context "DsRaster".

#include "Widgets/ExtendedLineEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_DsRaster {
public:
    QVBoxLayout* verticalLayout_4;
    QHBoxLayout* horizontalLayout;
    QVBoxLayout* verticalLayout_3;
    QCheckBox* boxClip;
    QWidget* wgtTerrain;
    QVBoxLayout* verticalLayout;
    QLabel* label_3;
    QHBoxLayout* horizontalLayout_2;
    zyl::ExtendedLineEdit* edtNoData;
    QLabel* label_12;
    zyl::ExtendedComboBox* boxHeight;
    QWidget* wgtTexture;
    QVBoxLayout* verticalLayout_2;
    QFormLayout* formLayout_2;
    QLabel* label_4;
    zyl::ExtendedComboBox* boxClass;
    QLabel* label_5;
    QHBoxLayout* horizontalLayout_4;
    zyl::ExtendedLineEdit* edtColorMask;
    QPushButton* btnPickColor;
    QGroupBox* groupBox;
    QHBoxLayout* horizontalLayout_3;
    QFormLayout* formLayout;
    QLabel* label_6;
    zyl::ExtendedComboBox* boxType;
    QLabel* label_7;
    zyl::ExtendedComboBox* boxGray;
    QLabel* label_8;
    zyl::ExtendedComboBox* boxRed;
    QLabel* label_9;
    zyl::ExtendedComboBox* boxGreen;
    QLabel* label_10;
    zyl::ExtendedComboBox* boxBlue;
    QLabel* label_11;
    zyl::ExtendedComboBox* boxAlpha;
    QSpacerItem* horizontalSpacer;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("DsRaster"));
        form->resize(648, 533);
        verticalLayout_4 = new QVBoxLayout(form);
        verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        verticalLayout_3 = new QVBoxLayout();
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));

        boxClip = new QCheckBox(form);
        boxClip->setObjectName(QStringLiteral("boxClip"));
        verticalLayout_3->addWidget(boxClip);

        wgtTerrain = new QWidget(form);
        wgtTerrain->setObjectName(QStringLiteral("wgtTerrain"));
        verticalLayout = new QVBoxLayout(wgtTerrain);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        label_3 = new QLabel(wgtTerrain);
        label_3->setObjectName(QStringLiteral("label_3"));
        verticalLayout->addWidget(label_3);
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        edtNoData = new zyl::ExtendedLineEdit(wgtTerrain);
        edtNoData->setObjectName(QStringLiteral("edtNoData"));
        horizontalLayout_2->addWidget(edtNoData);
        label_12 = new QLabel(wgtTerrain);
        label_12->setObjectName(QStringLiteral("label_12"));
        horizontalLayout_2->addWidget(label_12);
        boxHeight = Combo(wgtTerrain, "boxHeight");
        horizontalLayout_2->addWidget(boxHeight);
        verticalLayout->addLayout(horizontalLayout_2);
        verticalLayout_3->addWidget(wgtTerrain);

        wgtTexture = new QWidget(form);
        wgtTexture->setObjectName(QStringLiteral("wgtTexture"));
        verticalLayout_2 = new QVBoxLayout(wgtTexture);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        formLayout_2 = new QFormLayout();
        formLayout_2->setObjectName(QStringLiteral("formLayout_2"));
        label_4 = new QLabel(wgtTexture);
        label_4->setObjectName(QStringLiteral("label_4"));
        boxClass = Combo(wgtTexture, "boxClass");
        formLayout_2->addRow(label_4, boxClass);
        label_5 = new QLabel(wgtTexture);
        label_5->setObjectName(QStringLiteral("label_5"));
        horizontalLayout_4 = new QHBoxLayout();
        horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
        edtColorMask = new zyl::ExtendedLineEdit(wgtTexture);
        edtColorMask->setObjectName(QStringLiteral("edtColorMask"));
        horizontalLayout_4->addWidget(edtColorMask);
        btnPickColor = new QPushButton(wgtTexture);
        btnPickColor->setObjectName(QStringLiteral("btnPickColor"));
        btnPickColor->setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed));
        btnPickColor->setMinimumSize(QSize(25, 23));
        btnPickColor->setMaximumWidth(25);
        horizontalLayout_4->addWidget(btnPickColor);
        formLayout_2->addRow(label_5, horizontalLayout_4);
        verticalLayout_2->addLayout(formLayout_2);
        groupBox = new QGroupBox(wgtTexture);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        horizontalLayout_3 = new QHBoxLayout(groupBox);
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        formLayout = new QFormLayout();
        formLayout->setObjectName(QStringLiteral("formLayout"));
        const struct {
            QLabel** label;
            const char* labelName;
            zyl::ExtendedComboBox** box;
            const char* boxName;
        } rows[] = {{&label_6, "label_6", &boxType, "boxType"},   {&label_7, "label_7", &boxGray, "boxGray"},
                    {&label_8, "label_8", &boxRed, "boxRed"},     {&label_9, "label_9", &boxGreen, "boxGreen"},
                    {&label_10, "label_10", &boxBlue, "boxBlue"}, {&label_11, "label_11", &boxAlpha, "boxAlpha"}};
        for (const auto& row : rows) {
            *row.label = new QLabel(groupBox);
            (*row.label)->setObjectName(QLatin1String(row.labelName));
            *row.box = Combo(groupBox, row.boxName);
            formLayout->addRow(*row.label, *row.box);
        }
        horizontalLayout_3->addLayout(formLayout);
        verticalLayout_2->addWidget(groupBox);
        verticalLayout_3->addWidget(wgtTexture);

        horizontalLayout->addLayout(verticalLayout_3);
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        verticalLayout_4->addLayout(horizontalLayout);
        verticalSpacer = new QSpacerItem(20, 84, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_4->addItem(verticalSpacer);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("DsRaster", text); };
        form->setWindowTitle(tr("Form"));
        boxClip->setText(tr("Clip to Model Extent"));
        label_3->setText(tr("No Data Value"));
        label_12->setText(tr("Height Band"));
        label_4->setText(tr("Classification"));
        label_5->setText(tr("Color Mask"));
        btnPickColor->setText(tr("..."));
        groupBox->setTitle(tr("Band Mapping"));
        label_6->setText(tr("Type"));
        label_7->setText(tr("Gray"));
        label_8->setText(tr("Red"));
        label_9->setText(tr("Green"));
        label_10->setText(tr("Blue"));
        label_11->setText(tr("Alpha"));
    }

private:
    static zyl::ExtendedComboBox* Combo(QWidget* parent, const char* name)
    {
        auto* box = new zyl::ExtendedComboBox(parent);
        box->setObjectName(QLatin1String(name));
        box->setEditable(true);
        return box;
    }
};
