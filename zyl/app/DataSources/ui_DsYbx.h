#pragma once

// The "3D Model" page's form: the orientation flags and the texture blend
// mode above the widget that holds the preview. Texts are translated in
// the context "DsYbx".

#include "Widgets/ExtendedLineEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

class Ui_DsYbx {
public:
    QVBoxLayout* verticalLayout;
    QGridLayout* gridLayout;
    QCheckBox* boxInvertOrientation;
    QLabel* label_4;
    QCheckBox* boxInvertAxis;
    zyl::ExtendedComboBox* boxBlendMode;
    QCheckBox* boxFlipYZ;
    QWidget* widget;
    QVBoxLayout* verticalLayout_3;
    QVBoxLayout* verticalLayout_2;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("DsYbx"));
        form->resize(538, 438);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        boxInvertOrientation = new QCheckBox(form);
        boxInvertOrientation->setObjectName(QStringLiteral("boxInvertOrientation"));
        gridLayout->addWidget(boxInvertOrientation, 0, 0);
        label_4 = new QLabel(form);
        label_4->setObjectName(QStringLiteral("label_4"));
        gridLayout->addWidget(label_4, 0, 1);
        boxInvertAxis = new QCheckBox(form);
        boxInvertAxis->setObjectName(QStringLiteral("boxInvertAxis"));
        gridLayout->addWidget(boxInvertAxis, 1, 0);
        boxBlendMode = new zyl::ExtendedComboBox(form);
        boxBlendMode->setObjectName(QStringLiteral("boxBlendMode"));
        boxBlendMode->setEditable(true);
        gridLayout->addWidget(boxBlendMode, 1, 1);
        boxFlipYZ = new QCheckBox(form);
        boxFlipYZ->setObjectName(QStringLiteral("boxFlipYZ"));
        gridLayout->addWidget(boxFlipYZ, 2, 0);
        verticalLayout->addLayout(gridLayout);
        widget = new QWidget(form);
        widget->setObjectName(QStringLiteral("widget"));
        widget->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding));
        verticalLayout_3 = new QVBoxLayout(widget);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        verticalLayout_3->setContentsMargins(0, 0, 0, 0);
        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_3->addLayout(verticalLayout_2);
        verticalLayout->addWidget(widget);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("DsYbx", "Form"));
        boxInvertOrientation->setText(QCoreApplication::translate("DsYbx", "Invert Orientation"));
        label_4->setText(QCoreApplication::translate("DsYbx", "Texture Blend Mode"));
        boxInvertAxis->setText(QCoreApplication::translate("DsYbx", "Invert Up Axis"));
        boxFlipYZ->setText(QCoreApplication::translate("DsYbx", "Flip Y and Z"));
    }
};
