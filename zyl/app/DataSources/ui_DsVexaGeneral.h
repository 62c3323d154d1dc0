#pragma once

// The "Common" vector page's form: the "general" and "lifespan" browsers
// side by side, below them the "specific" and "style" browsers, then a
// spacer. Every browser is a group box property browser.

#include "QtGroupBoxPropertyBrowser.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_DsVexaGeneral {
public:
    QHBoxLayout* horizontalLayout_4;
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout_2;
    QtGroupBoxPropertyBrowser* general;
    QtGroupBoxPropertyBrowser* lifespan;
    QHBoxLayout* horizontalLayout_3;
    QtGroupBoxPropertyBrowser* specific;
    QtGroupBoxPropertyBrowser* style;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("DsVexaGeneral"));
        form->resize(584, 368);
        horizontalLayout_4 = new QHBoxLayout(form);
        horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        general = new QtGroupBoxPropertyBrowser(form);
        general->setObjectName(QStringLiteral("general"));
        horizontalLayout_2->addWidget(general);
        lifespan = new QtGroupBoxPropertyBrowser(form);
        lifespan->setObjectName(QStringLiteral("lifespan"));
        horizontalLayout_2->addWidget(lifespan);
        verticalLayout->addLayout(horizontalLayout_2);
        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        specific = new QtGroupBoxPropertyBrowser(form);
        specific->setObjectName(QStringLiteral("specific"));
        horizontalLayout_3->addWidget(specific);
        style = new QtGroupBoxPropertyBrowser(form);
        style->setObjectName(QStringLiteral("style"));
        horizontalLayout_3->addWidget(style);
        verticalLayout->addLayout(horizontalLayout_3);
        verticalSpacer = new QSpacerItem(20, 227, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        horizontalLayout_4->addLayout(verticalLayout);
        form->setWindowTitle(QCoreApplication::translate("DsVexaGeneral", "Form"));
    }
};
