/*
 * Assembles a script editing window on a QWidget supplied by the caller: a file row, the editor, a
 * run row and the output pane, stacked in one vertical layout. setupUi creates the widgets, sets
 * their texts through retranslateUi and lastly lets Qt bind slots of the widget by object name.
 * The object names are therefore part of the contract with the widget's class and have to change
 * together with its slots.
 */
#pragma once

// The scripting window's form: a row of load, save, "Evaluate in:" folder
// and folder-choice controls, the script editor, a row of start/stop, reset
// and debugger controls, and the output pane. Texts are translated in the
// context "ScriptingWidgetClass". The form owns nothing: every object is a
// child of the widget.

#include "Widgets/JSEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

class Ui_ScriptingWidgetClass {
public:
    QVBoxLayout* verticalLayout;
    // The upper row, with the file and folder controls; horizontalLayout without a number is the
    // lower one.
    QHBoxLayout* horizontalLayout_2;
    QPushButton* pushButton_LoadScript;
    QPushButton* pushButton_SaveScript;
    QLabel* label;
    QLineEdit* lineEdit_evaluateIn;
    QPushButton* pushButton_ChooseFolder;
    JSEdit* plainTextEditScriptSource;
    QHBoxLayout* horizontalLayout;
    QPushButton* pushButton_StartStop;
    QPushButton* pushButton_Reset;
    QSpacerItem* horizontalSpacer;
    QCheckBox* checkBox_StartWithDebugger;
    QTextEdit* textEditScriptOutput;

    void setupUi(QWidget* w)
    {
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("ScriptingWidgetClass"));
        w->resize(459, 470);
        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setSpacing(6);
        verticalLayout->setContentsMargins(11, 11, 11, 11);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setSpacing(6);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        pushButton_LoadScript = new QPushButton(w);
        pushButton_LoadScript->setObjectName(QStringLiteral("pushButton_LoadScript"));
        horizontalLayout_2->addWidget(pushButton_LoadScript);
        pushButton_SaveScript = new QPushButton(w);
        pushButton_SaveScript->setObjectName(QStringLiteral("pushButton_SaveScript"));
        horizontalLayout_2->addWidget(pushButton_SaveScript);
        label = new QLabel(w);
        label->setObjectName(QStringLiteral("label"));
        horizontalLayout_2->addWidget(label);
        lineEdit_evaluateIn = new QLineEdit(w);
        lineEdit_evaluateIn->setObjectName(QStringLiteral("lineEdit_evaluateIn"));
        // Disabled, so the folder is displayed but cannot be typed; code can still set the text.
        lineEdit_evaluateIn->setEnabled(false);
        horizontalLayout_2->addWidget(lineEdit_evaluateIn);
        pushButton_ChooseFolder = new QPushButton(w);
        pushButton_ChooseFolder->setObjectName(QStringLiteral("pushButton_ChooseFolder"));
        horizontalLayout_2->addWidget(pushButton_ChooseFolder);
        verticalLayout->addLayout(horizontalLayout_2);
        plainTextEditScriptSource = new JSEdit(w);
        plainTextEditScriptSource->setObjectName(QStringLiteral("plainTextEditScriptSource"));
        verticalLayout->addWidget(plainTextEditScriptSource);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(6);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        pushButton_StartStop = new QPushButton(w);
        pushButton_StartStop->setObjectName(QStringLiteral("pushButton_StartStop"));
        pushButton_StartStop->setDefault(true);
        horizontalLayout->addWidget(pushButton_StartStop);
        pushButton_Reset = new QPushButton(w);
        pushButton_Reset->setObjectName(QStringLiteral("pushButton_Reset"));
        horizontalLayout->addWidget(pushButton_Reset);
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        // addItem hands the spacer to the layout, which deletes it; a spacer is no QObject and
        // could not be a child of w. Its Expanding width pushes the check box to the far end of
        // the row.
        horizontalLayout->addItem(horizontalSpacer);
        checkBox_StartWithDebugger = new QCheckBox(w);
        checkBox_StartWithDebugger->setObjectName(QStringLiteral("checkBox_StartWithDebugger"));
        horizontalLayout->addWidget(checkBox_StartWithDebugger);
        verticalLayout->addLayout(horizontalLayout);
        textEditScriptOutput = new QTextEdit(w);
        textEditScriptOutput->setObjectName(QStringLiteral("textEditScriptOutput"));
        // Blocks editing by the user only; text can still be selected, and code can still append
        // to it.
        textEditScriptOutput->setReadOnly(true);
        verticalLayout->addWidget(textEditScriptOutput);

        retranslateUi(w);
        // Connects, for example, a slot on_pushButton_StartStop_clicked() of w to
        // pushButton_StartStop. It searches the children w has at this moment, so it must stay
        // after the last setObjectName.
        QMetaObject::connectSlotsByName(w);
    }

    void retranslateUi(QWidget* w)
    {
        w->setWindowTitle(tr("ScriptingWidget"));
        // The ampersand marks the shortcut letter, Alt+L here and Alt+S for saving on platforms
        // that use such shortcuts; translations should keep the letters distinct.
        pushButton_LoadScript->setText(tr("&Load..."));
        pushButton_SaveScript->setText(tr("&Save..."));
        label->setText(tr("Evaluate in:"));
        pushButton_ChooseFolder->setText(tr("..."));
        pushButton_StartStop->setText(tr("Start/Stop"));
        pushButton_Reset->setText(tr("Reset context"));
        checkBox_StartWithDebugger->setText(tr("Start With Debugger"));
    }

private:
    // Static and private: it needs no form instance and gives back the English source text when no
    // translation is installed for it.
    static QString tr(const char* text) { return QCoreApplication::translate("ScriptingWidgetClass", text); }
};
