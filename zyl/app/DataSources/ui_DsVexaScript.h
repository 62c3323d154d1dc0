#pragma once

// The "Script" vector page's form: "Edit" and "Revert" (both disabled at
// first) with a spacer, then the script editor (disabled at first). Texts
// are translated in the context "DsVexaScript".

#include "Widgets/JSEdit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_DsVexaScript {
public:
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout;
    QPushButton* btnEdit;
    QPushButton* btnRevert;
    QSpacerItem* horizontalSpacer;
    JSEdit* edtScript;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("DsVexaScript"));
        form->resize(584, 368);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        btnEdit = new QPushButton(form);
        btnEdit->setObjectName(QStringLiteral("btnEdit"));
        btnEdit->setEnabled(false);
        horizontalLayout->addWidget(btnEdit);
        btnRevert = new QPushButton(form);
        btnRevert->setObjectName(QStringLiteral("btnRevert"));
        btnRevert->setEnabled(false);
        horizontalLayout->addWidget(btnRevert);
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        verticalLayout->addLayout(horizontalLayout);
        edtScript = new JSEdit(form);
        edtScript->setObjectName(QStringLiteral("edtScript"));
        edtScript->setEnabled(false);
        verticalLayout->addWidget(edtScript);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("DsVexaScript", "Form"));
        btnEdit->setText(QCoreApplication::translate("DsVexaScript", "Edit"));
        btnRevert->setText(QCoreApplication::translate("DsVexaScript", "Revert"));
    }
};
