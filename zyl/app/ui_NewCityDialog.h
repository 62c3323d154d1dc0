/*
 * Builds a dialog for describing a new model: a two-column grid of labelled inputs, a separator
 * line, the extent section and a row with OK and Cancel. setupUi creates the widgets from top to
 * bottom, then fixes the Tab order and finally calls retranslateUi, which needs the widgets to
 * exist. It makes no signal connections, so the push buttons, the folder buttons and the extent
 * check box do nothing beyond their built-in behaviour until the dialog's class connects them.
 */
#pragma once

// The new model dialog's form: the location, name, description, schema
// template and coordinate-system rows, the "Define City Extent" switch with
// the extent, and the OK/Cancel row. Texts are translated in the context
// "NewCityDialogClass". Every object is a child of the dialog.

#include "Widgets/CSLineEdit.h"
#include "Widgets/CityExtentWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

class Ui_NewCityDialogClass {
public:
    QVBoxLayout* verticalLayout;
    QGridLayout* gridLayout;
    QLabel* labelDataURI;
    // Field and button share one grid cell through this row, so the grid needs only two columns.
    // The row is created without a parent and taken over by gridLayout in addLayout.
    QHBoxLayout* rowDataURI;
    QLineEdit* lineEditDataURI;
    QToolButton* toolButtonCityURI;
    QLabel* labelCityName;
    QLineEdit* lineEditCityName;
    QLabel* labelCityDescription;
    QPlainTextEdit* textEditCityDescription;
    QLabel* labelSchemaTemplateURI;
    QHBoxLayout* rowSchemaTemplateURI;
    QLineEdit* lineEditSchemaTemplateURI;
    QToolButton* toolButtonSchemaTemplateURI;
    QLabel* labelCS;
    zyl::CSLineEdit* lineEditCS;
    QFrame* line;
    QHBoxLayout* rowExtent;
    QCheckBox* checkBoxExtent;
    zyl::CityExtentWidget* groupBoxCityExtent;
    QHBoxLayout* buttonRow;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // Call it once for a dialog: a QWidget accepts one layout, so a second call would add a second
    // set of widgets that no installed layout manages.
    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("NewCityDialogClass"));
        dialog->resize(562, 513);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        // One icon serves both folder buttons. QIcon is implicitly shared and setIcon keeps its
        // own copy, so this local may go out of scope.
        const QIcon folder(QStringLiteral(":/Icons/Common/folder_32.png"));

        labelDataURI = new QLabel(dialog);
        labelDataURI->setObjectName(QStringLiteral("labelDataURI"));
        gridLayout->addWidget(labelDataURI, 0, 0);
        rowDataURI = new QHBoxLayout();
        lineEditDataURI = new QLineEdit(dialog);
        lineEditDataURI->setObjectName(QStringLiteral("lineEditDataURI"));
        rowDataURI->addWidget(lineEditDataURI);
        toolButtonCityURI = new QToolButton(dialog);
        toolButtonCityURI->setObjectName(QStringLiteral("toolButtonCityURI"));
        toolButtonCityURI->setIcon(folder);
        toolButtonCityURI->setAutoRaise(true);
        rowDataURI->addWidget(toolButtonCityURI);
        gridLayout->addLayout(rowDataURI, 0, 1);

        labelCityName = new QLabel(dialog);
        labelCityName->setObjectName(QStringLiteral("labelCityName"));
        gridLayout->addWidget(labelCityName, 1, 0);
        lineEditCityName = new QLineEdit(dialog);
        lineEditCityName->setObjectName(QStringLiteral("lineEditCityName"));
        gridLayout->addWidget(lineEditCityName, 1, 1);

        labelCityDescription = new QLabel(dialog);
        labelCityDescription->setObjectName(QStringLiteral("labelCityDescription"));
        // AlignTop keeps the caption level with the first line of the text box, which is several
        // lines high; the default would centre it vertically.
        labelCityDescription->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
        gridLayout->addWidget(labelCityDescription, 2, 0);
        textEditCityDescription = new QPlainTextEdit(dialog);
        textEditCityDescription->setObjectName(QStringLiteral("textEditCityDescription"));
        textEditCityDescription->setFrameShape(QFrame::Box);
        // Tab moves on to the next widget instead of inserting a tab character; otherwise the Tab
        // chain set below would stop in this box.
        textEditCityDescription->setTabChangesFocus(true);
        gridLayout->addWidget(textEditCityDescription, 2, 1);

        labelSchemaTemplateURI = new QLabel(dialog);
        labelSchemaTemplateURI->setObjectName(QStringLiteral("labelSchemaTemplateURI"));
        gridLayout->addWidget(labelSchemaTemplateURI, 3, 0);
        rowSchemaTemplateURI = new QHBoxLayout();
        lineEditSchemaTemplateURI = new QLineEdit(dialog);
        lineEditSchemaTemplateURI->setObjectName(QStringLiteral("lineEditSchemaTemplateURI"));
        rowSchemaTemplateURI->addWidget(lineEditSchemaTemplateURI);
        toolButtonSchemaTemplateURI = new QToolButton(dialog);
        toolButtonSchemaTemplateURI->setObjectName(QStringLiteral("toolButtonSchemaTemplateURI"));
        toolButtonSchemaTemplateURI->setIcon(folder);
        toolButtonSchemaTemplateURI->setAutoRaise(true);
        rowSchemaTemplateURI->addWidget(toolButtonSchemaTemplateURI);
        gridLayout->addLayout(rowSchemaTemplateURI, 3, 1);

        labelCS = new QLabel(dialog);
        labelCS->setObjectName(QStringLiteral("labelCS"));
        gridLayout->addWidget(labelCS, 4, 0);
        lineEditCS = new zyl::CSLineEdit(dialog);
        lineEditCS->setObjectName(QStringLiteral("lineEditCS"));
        gridLayout->addWidget(lineEditCS, 4, 1);
        verticalLayout->addLayout(gridLayout);

        line = new QFrame(dialog);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);

        rowExtent = new QHBoxLayout();
        checkBoxExtent = new QCheckBox(dialog);
        checkBoxExtent->setObjectName(QStringLiteral("checkBoxExtent"));
        rowExtent->addWidget(checkBoxExtent);
        // The stretch takes up the rest of the row and holds the check box at the leading edge.
        rowExtent->addStretch();
        verticalLayout->addLayout(rowExtent);

        // Nothing here ties this widget to checkBoxExtent, which starts unchecked; a dependence
        // between the two is for the dialog's class to set up.
        groupBoxCityExtent = new zyl::CityExtentWidget(dialog);
        groupBoxCityExtent->setObjectName(QStringLiteral("groupBoxCityExtent"));
        verticalLayout->addWidget(groupBoxCityExtent);
        verticalLayout->addStretch();

        buttonRow = new QHBoxLayout();
        buttonRow->setSpacing(6);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        // A stretch ahead of the buttons moves them to the trailing edge. Their order is fixed as
        // OK, Cancel, where a QDialogButtonBox would follow the platform's own order.
        buttonRow->addStretch();
        okButton = new QPushButton(dialog);
        okButton->setObjectName(QStringLiteral("okButton"));
        okButton->setMinimumSize(75, 23);
        // Return in a plain line edit presses OK. Push buttons in a dialog are also auto-default,
        // so when Cancel has the focus Return presses Cancel instead.
        okButton->setDefault(true);
        buttonRow->addWidget(okButton);
        cancelButton = new QPushButton(dialog);
        cancelButton->setObjectName(QStringLiteral("cancelButton"));
        cancelButton->setMinimumSize(75, 23);
        buttonRow->addWidget(cancelButton);
        verticalLayout->addLayout(buttonRow);

        // setTabOrder places its second widget right after the first, so the calls must run from
        // the front of the chain to the back, with the second widget of one call as the first of
        // the next. They also need the widgets to exist already. A field inserted into the form
        // needs the pair around it split in two.
        QWidget::setTabOrder(lineEditDataURI, toolButtonCityURI);
        QWidget::setTabOrder(toolButtonCityURI, lineEditCityName);
        QWidget::setTabOrder(lineEditCityName, textEditCityDescription);
        QWidget::setTabOrder(textEditCityDescription, lineEditSchemaTemplateURI);
        QWidget::setTabOrder(lineEditSchemaTemplateURI, toolButtonSchemaTemplateURI);
        QWidget::setTabOrder(toolButtonSchemaTemplateURI, lineEditCS);
        QWidget::setTabOrder(lineEditCS, checkBoxExtent);
        QWidget::setTabOrder(checkBoxExtent, okButton);
        QWidget::setTabOrder(okButton, cancelButton);

        retranslateUi(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("NewCityDialogClass", text); };
        dialog->setWindowTitle(tr("New Model"));
        labelDataURI->setText(tr("Location:"));
        toolButtonCityURI->setText(tr("..."));
        labelCityName->setText(tr("Name:"));
        labelCityDescription->setText(tr("Description:"));
        labelSchemaTemplateURI->setText(tr("Schema Template File:"));
        toolButtonSchemaTemplateURI->setText(tr("..."));
        labelCS->setText(tr("Coordinate System:"));
        checkBoxExtent->setText(tr("Define City Extent"));
        groupBoxCityExtent->setTitle(tr("Extent"));
        okButton->setText(tr("OK"));
        cancelButton->setText(tr("Cancel"));
    }
};
