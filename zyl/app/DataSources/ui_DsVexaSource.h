#pragma once

// The source page's form: the source filter, the draping options (mode and
// Z expression) and the conversion of closed polylines. Texts are
// translated in the context "DsVexaSource".

#include "Widgets/ExpressionLineEdit.h"
#include "Widgets/ExtendedLineEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_DsVexaSource {
public:
    QVBoxLayout* verticalLayout;
    QLabel* label;
    zyl::ExpressionLineEdit* edtFilter;
    QGroupBox* groupBox;
    QHBoxLayout* horizontalLayout;
    zyl::ExtendedComboBox* cbType;
    zyl::ExpressionLineEdit* edtZExpr;
    QCheckBox* cbLineToPolygon;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("DsVexaSource"));
        form->resize(584, 368);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        label = new QLabel(form);
        label->setObjectName(QStringLiteral("label"));
        verticalLayout->addWidget(label);
        edtFilter = new zyl::ExpressionLineEdit(form, nullptr, zyl::NoUnitType, false);
        edtFilter->setObjectName(QStringLiteral("edtFilter"));
        verticalLayout->addWidget(edtFilter);
        groupBox = new QGroupBox(form);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        horizontalLayout = new QHBoxLayout(groupBox);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        cbType = new zyl::ExtendedComboBox(groupBox);
        cbType->setObjectName(QStringLiteral("cbType"));
        cbType->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
        cbType->setMinimumSize(QSize(120, 0));
        cbType->setEditable(true);
        horizontalLayout->addWidget(cbType);
        edtZExpr = new zyl::ExpressionLineEdit(groupBox, nullptr, zyl::NoUnitType, false);
        edtZExpr->setObjectName(QStringLiteral("edtZExpr"));
        horizontalLayout->addWidget(edtZExpr);
        verticalLayout->addWidget(groupBox);
        cbLineToPolygon = new QCheckBox(form);
        cbLineToPolygon->setObjectName(QStringLiteral("cbLineToPolygon"));
        verticalLayout->addWidget(cbLineToPolygon);
        verticalSpacer = new QSpacerItem(20, 146, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("DsVexaSource", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Source Filter"));
        groupBox->setTitle(tr("Draping Options"));
        cbLineToPolygon->setText(tr("Convert closed polylines to polygons"));
    }
};
