/*
 * Builds the controls of a file chooser row inside a widget the caller supplies and keeps plain
 * pointers to them for the code behind the form. setupUi creates and nests everything, then calls
 * retranslateUi for the texts. retranslateUi can run again after a language change, but not before
 * setupUi, which gives the pointers their values. No signal is connected here.
 */
#pragma once

// The file connection widget's form: "Source file:", the path field and the
// browse button in one frame above an expanding spacer. Texts are
// translated in the context "FileConnectionWidget".

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_FileConnectionWidget {
public:
    QVBoxLayout* verticalLayout;
    QFrame* openFileFrame;
    QHBoxLayout* horizontalLayout;
    QLabel* label_2;
    QLineEdit* leFilePath;
    QPushButton* btnBrowse;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* widget)
    {
        // A name the caller has already given is kept, so lookups by that name go on working.
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("FileConnectionWidget"));
        widget->resize(401, 400);
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setSpacing(6);
        verticalLayout->setContentsMargins(4, 0, 4, 0);
        openFileFrame = new QFrame(widget);
        openFileFrame->setObjectName(QStringLiteral("openFileFrame"));
        horizontalLayout = new QHBoxLayout(openFileFrame);
        horizontalLayout->setSpacing(2);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        label_2 = new QLabel(openFileFrame);
        label_2->setObjectName(QStringLiteral("label_2"));
        label_2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout->addWidget(label_2);
        leFilePath = new QLineEdit(openFileFrame);
        leFilePath->setObjectName(QStringLiteral("leFilePath"));
        horizontalLayout->addWidget(leFilePath);
        btnBrowse = new QPushButton(openFileFrame);
        btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
        // The fixed width leaves the rest of the row to the path field, which stretches sideways
        // by default.
        btnBrowse->setFixedWidth(30);
        horizontalLayout->addWidget(btnBrowse);
        verticalLayout->addWidget(openFileFrame);
        // Takes up the spare height, so the frame stays at the top of a taller widget. It is no
        // QObject; addItem hands it to the layout, which deletes it.
        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        retranslateUi(widget);
    }

    void retranslateUi(QWidget*)
    {
        label_2->setText(QCoreApplication::translate("FileConnectionWidget", "Source file:"));
        btnBrowse->setText(QCoreApplication::translate("FileConnectionWidget", "..."));
    }
};
