#pragma once

// The geo-location page's form: the source coordinate system, then four
// group boxes of X, Y and Z fields (position with its own coordinate
// system and anchor, offset, scale, rotation) and the "Interactive
// Placing..." button. Texts are translated in the context "DsGeoLocWidget".

#include "Widgets/CSLineEdit.h"
#include "Widgets/ExtendedLineEdit.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_DsGeoLocWidget {
public:
    QVBoxLayout* verticalLayout;
    QFormLayout* formLayout;
    QLabel* label_2;
    zyl::CSLineEdit* edtSrcCS;
    QHBoxLayout* horizontalLayout;
    QVBoxLayout* verticalLayout_2;
    QGridLayout* gridLayout_6;
    QGroupBox* posBox;
    QFormLayout* posLayout;
    QLabel* label_3;
    zyl::CSLineEdit* edtPosCS;
    zyl::ExtendedComboBox* boxAnchorType;
    QLabel* posXLabel;
    zyl::ExtendedLineEdit* posX;
    QLabel* posYLabel;
    zyl::ExtendedLineEdit* posY;
    QLabel* posZLabel;
    zyl::ExtendedLineEdit* posZ;
    QGroupBox* offBox;
    QFormLayout* offLayout;
    QLabel* offXLabel;
    zyl::ExtendedLineEdit* offX;
    QLabel* offYLabel;
    zyl::ExtendedLineEdit* offY;
    QLabel* offZLabel;
    zyl::ExtendedLineEdit* offZ;
    QGroupBox* sclBox;
    QFormLayout* sclLayout;
    QLabel* sclXLabel;
    zyl::ExtendedLineEdit* sclX;
    QLabel* sclYLabel;
    zyl::ExtendedLineEdit* sclY;
    QLabel* sclZLabel;
    zyl::ExtendedLineEdit* sclZ;
    QGroupBox* rotBox;
    QFormLayout* rotLayout;
    QLabel* rotXLabel;
    zyl::ExtendedLineEdit* rotX;
    QLabel* rotYLabel;
    zyl::ExtendedLineEdit* rotY;
    QLabel* rotZLabel;
    zyl::ExtendedLineEdit* rotZ;
    QHBoxLayout* buttonLayout;
    QPushButton* btnPlacing;
    QSpacerItem* horizontalSpacer;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("DsGeoLocWidget"));
        form->resize(568, 513);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        formLayout = new QFormLayout();
        formLayout->setObjectName(QStringLiteral("formLayout"));
        formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        label_2 = new QLabel(form);
        label_2->setObjectName(QStringLiteral("label_2"));
        formLayout->setWidget(0, QFormLayout::LabelRole, label_2);
        edtSrcCS = new zyl::CSLineEdit(form);
        edtSrcCS->setObjectName(QStringLiteral("edtSrcCS"));
        formLayout->setWidget(0, QFormLayout::FieldRole, edtSrcCS);
        verticalLayout->addLayout(formLayout);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        gridLayout_6 = new QGridLayout();
        gridLayout_6->setObjectName(QStringLiteral("gridLayout_6"));

        posBox = new QGroupBox(form);
        posBox->setObjectName(QStringLiteral("posBox"));
        posBox->setCheckable(false);
        posLayout = new QFormLayout(posBox);
        posLayout->setObjectName(QStringLiteral("posLayout"));
        label_3 = new QLabel(posBox);
        label_3->setObjectName(QStringLiteral("label_3"));
        posLayout->addRow(label_3);
        edtPosCS = new zyl::CSLineEdit(posBox);
        edtPosCS->setObjectName(QStringLiteral("edtPosCS"));
        posLayout->addRow(edtPosCS);
        boxAnchorType = new zyl::ExtendedComboBox(posBox);
        boxAnchorType->setObjectName(QStringLiteral("boxAnchorType"));
        boxAnchorType->setEditable(true);
        posLayout->addRow(boxAnchorType);
        AddRow(posBox, posLayout, "pos", posXLabel, posX, posYLabel, posY, posZLabel, posZ);
        gridLayout_6->addWidget(posBox, 0, 0);

        offBox = new QGroupBox(form);
        offBox->setObjectName(QStringLiteral("offBox"));
        offLayout = new QFormLayout(offBox);
        offLayout->setObjectName(QStringLiteral("offLayout"));
        AddRow(offBox, offLayout, "off", offXLabel, offX, offYLabel, offY, offZLabel, offZ);
        gridLayout_6->addWidget(offBox, 0, 1, Qt::AlignTop);

        sclBox = new QGroupBox(form);
        sclBox->setObjectName(QStringLiteral("sclBox"));
        sclLayout = new QFormLayout(sclBox);
        sclLayout->setObjectName(QStringLiteral("sclLayout"));
        AddRow(sclBox, sclLayout, "scl", sclXLabel, sclX, sclYLabel, sclY, sclZLabel, sclZ);
        gridLayout_6->addWidget(sclBox, 1, 0);

        rotBox = new QGroupBox(form);
        rotBox->setObjectName(QStringLiteral("rotBox"));
        rotLayout = new QFormLayout(rotBox);
        rotLayout->setObjectName(QStringLiteral("rotLayout"));
        AddRow(rotBox, rotLayout, "rot", rotXLabel, rotX, rotYLabel, rotY, rotZLabel, rotZ);
        gridLayout_6->addWidget(rotBox, 1, 1);
        verticalLayout_2->addLayout(gridLayout_6);

        buttonLayout = new QHBoxLayout();
        buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
        btnPlacing = new QPushButton(form);
        btnPlacing->setObjectName(QStringLiteral("btnPlacing"));
        buttonLayout->addWidget(btnPlacing);
        buttonLayout->addStretch(1);
        verticalLayout_2->addLayout(buttonLayout);
        horizontalLayout->addLayout(verticalLayout_2);
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        verticalLayout->addLayout(horizontalLayout);
        verticalSpacer = new QSpacerItem(20, 116, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("DsGeoLocWidget", text); };
        form->setWindowTitle(tr("Form"));
        label_2->setText(tr("Coordinate System"));
        posBox->setTitle(tr("Position"));
        label_3->setText(tr("Coordinate System"));
        offBox->setTitle(tr("Offset"));
        sclBox->setTitle(tr("Scale"));
        rotBox->setTitle(tr("Rotation"));
        for (QLabel* label : {posXLabel, offXLabel, sclXLabel, rotXLabel})
            label->setText(tr("X"));
        for (QLabel* label : {posYLabel, offYLabel, sclYLabel, rotYLabel})
            label->setText(tr("Y"));
        for (QLabel* label : {posZLabel, offZLabel, sclZLabel, rotZLabel})
            label->setText(tr("Z"));
        btnPlacing->setText(tr("Interactive Placing..."));
    }

private:
    // The "X", "Y" and "Z" rows of a group ("posX", "posY", "posZ", ...).
    static void AddRow(QGroupBox* box, QFormLayout* layout, const char* prefix, QLabel*& xLabel,
                       zyl::ExtendedLineEdit*& x, QLabel*& yLabel, zyl::ExtendedLineEdit*& y, QLabel*& zLabel,
                       zyl::ExtendedLineEdit*& z)
    {
        QLabel** labels[3] = {&xLabel, &yLabel, &zLabel};
        zyl::ExtendedLineEdit** fields[3] = {&x, &y, &z};
        const char* axes[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            const QString name = QLatin1String(prefix) + QLatin1String(axes[i]);
            *labels[i] = new QLabel(box);
            (*labels[i])->setObjectName(name + QStringLiteral("Label"));
            *fields[i] = new zyl::ExtendedLineEdit(box);
            (*fields[i])->setObjectName(name);
            layout->addRow(*labels[i], *fields[i]);
        }
    }
};
