/*
 * Builds the widget trees of two Qt forms and keeps pointers to their parts, so that the classes
 * using the forms can read and fill the fields. In each form setupUi creates the widgets, places
 * them in layouts and ends by calling retranslateUi, which sets the visible texts. The pointers
 * have no value until setupUi has run, so it must come before any other use of a form. No signals
 * are connected here: what the check box and the buttons do is left to the code that uses the
 * forms.
 */
#pragma once

// The forms of the model properties dialog ("CityPreferencesDialog": name,
// description, coordinate systems, extent, model time, tile size and the
// Reset/Save/Close row) and of its model time box ("GenerationTimeWidget").
// Texts are translated in the contexts named after the forms. Every object
// is a child of the widget the form is built on.

#include "GenerationTimeWidget.h"
#include "Widgets/CSLineEdit.h"
#include "Widgets/CityExtentWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ui {

// Shares its name with zyl::GenerationTimeWidget but is a separate type: this one only holds
// pointers to the contents of a group box and is not a widget itself. The dialog form below
// therefore spells out zyl:: when it means the widget.
class GenerationTimeWidget {
public:
    QVBoxLayout* verticalLayout;
    // Starts unchecked and is not tied to m_dteTime here, so the date editor stays enabled
    // whatever the check state until other code links the two.
    QCheckBox* m_cbUseTime;
    QDateTimeEdit* m_dteTime;

    void setupUi(QGroupBox* box)
    {
        // A name given before this call is kept; the default is set only on an unnamed box.
        if (box->objectName().isEmpty())
            box->setObjectName(QStringLiteral("GenerationTimeWidget"));
        box->resize(251, 76);
        verticalLayout = new QVBoxLayout(box);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        m_cbUseTime = new QCheckBox(box);
        m_cbUseTime->setObjectName(QStringLiteral("m_cbUseTime"));
        verticalLayout->addWidget(m_cbUseTime);
        m_dteTime = new QDateTimeEdit(box);
        m_dteTime->setObjectName(QStringLiteral("m_dteTime"));
        m_dteTime->setCalendarPopup(true);
        // Shows the date in the format of the operating system, even if the application has set
        // another default locale.
        m_dteTime->setLocale(QLocale::system());
        QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        policy.setHorizontalStretch(2);
        m_dteTime->setSizePolicy(policy);
        verticalLayout->addWidget(m_dteTime);
        // Must stay last, because it dereferences the widgets created above.
        retranslateUi(box);
    }

    // Can be called again after a language change, since it only replaces texts and leaves the
    // check state and the date alone. A text without a translation appears as written here.
    void retranslateUi(QGroupBox* box)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("GenerationTimeWidget", text); };
        // The window title shows only if the box is a window of its own; inside a dialog the group
        // box title is the visible one.
        box->setWindowTitle(tr("Set Model Time"));
        box->setTitle(tr("Set Model Time"));
        m_cbUseTime->setToolTip(tr("If this flag is set the whole model will be regenerated for the specified point in time."));
        m_cbUseTime->setText(tr("Use Model Time"));
        m_dteTime->setToolTip(tr("A model can be generated for a specific point in time."));
    }
};

} // namespace Ui

class Ui_CityPreferencesDialog {
public:
    QVBoxLayout* verticalLayout;
    QGridLayout* gridLayout;
    QLabel* labelCityName;
    QLabel* m_labelCityName;
    QLabel* labelCityDescription;
    QPlainTextEdit* m_teDescription;
    QGroupBox* groupBox;
    QGridLayout* gridLayoutCS;
    QLabel* labelCityCS;
    QLabel* m_labelCoordSysCity;
    QLabel* labelDisplayCS;
    zyl::CSLineEdit* m_leUCS;
    zyl::CityExtentWidget* m_gbExtent;
    zyl::GenerationTimeWidget* m_gbGenerationTime;
    QGroupBox* groupBoxTileGeneration;
    QHBoxLayout* tileRow;
    QLabel* labelMaxTileSize;
    QDoubleSpinBox* m_maxTileSize;
    QHBoxLayout* buttonRow;
    QPushButton* m_pbReset;
    QPushButton* m_pbSave;
    QPushButton* m_pbClose;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CityPreferencesDialog"));
        dialog->resize(383, 387);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Created without a parent because the dialog already has verticalLayout as its top
        // layout; addLayout further down hands over ownership. The labels and the editor still get
        // the dialog as parent directly.
        gridLayout = new QGridLayout();
        labelCityName = new QLabel(dialog);
        labelCityName->setObjectName(QStringLiteral("labelCityName"));
        gridLayout->addWidget(labelCityName, 0, 0);
        m_labelCityName = new QLabel(dialog);
        m_labelCityName->setObjectName(QStringLiteral("m_labelCityName"));
        QFont bold;
        bold.setBold(true);
        bold.setWeight(75);
        m_labelCityName->setFont(bold);
        m_labelCityName->setWordWrap(true);
        // Lets the user select and copy the name, which a plain label does not allow.
        m_labelCityName->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse |
                                                 Qt::TextSelectableByKeyboard);
        gridLayout->addWidget(m_labelCityName, 0, 1);
        labelCityDescription = new QLabel(dialog);
        labelCityDescription->setObjectName(QStringLiteral("labelCityDescription"));
        // Keeps the caption level with the first line of the description when the editor grows
        // tall.
        labelCityDescription->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
        gridLayout->addWidget(labelCityDescription, 1, 0);
        m_teDescription = new QPlainTextEdit(dialog);
        m_teDescription->setObjectName(QStringLiteral("m_teDescription"));
        // Expanding in both directions, so the description claims spare room when the dialog is
        // enlarged.
        m_teDescription->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_teDescription->setFrameShape(QFrame::Box);
        m_teDescription->setFrameShadow(QFrame::Sunken);
        // Tab moves on to the next field instead of inserting a tab character; without this the
        // tab order set below could not be followed out of the editor.
        m_teDescription->setTabChangesFocus(true);
        gridLayout->addWidget(m_teDescription, 1, 1);
        verticalLayout->addLayout(gridLayout);

        groupBox = new QGroupBox(dialog);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        gridLayoutCS = new QGridLayout(groupBox);
        labelCityCS = new QLabel(groupBox);
        labelCityCS->setObjectName(QStringLiteral("labelCityCS"));
        gridLayoutCS->addWidget(labelCityCS, 0, 0);
        m_labelCoordSysCity = new QLabel(groupBox);
        m_labelCoordSysCity->setObjectName(QStringLiteral("m_labelCoordSysCity"));
        m_labelCoordSysCity->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse |
                                                     Qt::TextSelectableByKeyboard);
        gridLayoutCS->addWidget(m_labelCoordSysCity, 0, 1);
        labelDisplayCS = new QLabel(groupBox);
        labelDisplayCS->setObjectName(QStringLiteral("labelDisplayCS"));
        gridLayoutCS->addWidget(labelDisplayCS, 1, 0);
        m_leUCS = new zyl::CSLineEdit(groupBox);
        m_leUCS->setObjectName(QStringLiteral("m_leUCS"));
        gridLayoutCS->addWidget(m_leUCS, 1, 1);
        verticalLayout->addWidget(groupBox);

        m_gbExtent = new zyl::CityExtentWidget(dialog);
        m_gbExtent->setObjectName(QStringLiteral("m_gbExtent"));
        verticalLayout->addWidget(m_gbExtent);
        m_gbGenerationTime = new zyl::GenerationTimeWidget(dialog);
        m_gbGenerationTime->setObjectName(QStringLiteral("m_gbGenerationTime"));
        verticalLayout->addWidget(m_gbGenerationTime);

        groupBoxTileGeneration = new QGroupBox(dialog);
        groupBoxTileGeneration->setObjectName(QStringLiteral("groupBoxTileGeneration"));
        tileRow = new QHBoxLayout(groupBoxTileGeneration);
        labelMaxTileSize = new QLabel(groupBoxTileGeneration);
        labelMaxTileSize->setObjectName(QStringLiteral("labelMaxTileSize"));
        tileRow->addWidget(labelMaxTileSize);
        m_maxTileSize = new QDoubleSpinBox(groupBoxTileGeneration);
        m_maxTileSize->setObjectName(QStringLiteral("m_maxTileSize"));
        m_maxTileSize->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Whole numbers only. The range has to be set before the value, because setValue clamps to
        // the range in force. One step up from 100 gives 125, and one step down from 10 stops at
        // 0. As 0 can be entered, code that reads the value must be ready for it.
        m_maxTileSize->setDecimals(0);
        m_maxTileSize->setRange(0, 1000000);
        m_maxTileSize->setSingleStep(25);
        m_maxTileSize->setValue(100);
        tileRow->addWidget(m_maxTileSize);
        verticalLayout->addWidget(groupBoxTileGeneration);

        buttonRow = new QHBoxLayout();
        m_pbReset = new QPushButton(dialog);
        m_pbReset->setObjectName(QStringLiteral("m_pbReset"));
        buttonRow->addWidget(m_pbReset);
        // The stretch takes the free width, which holds Reset at the left edge and pushes Save and
        // Close to the right.
        buttonRow->addStretch();
        m_pbSave = new QPushButton(dialog);
        m_pbSave->setObjectName(QStringLiteral("m_pbSave"));
        buttonRow->addWidget(m_pbSave);
        m_pbClose = new QPushButton(dialog);
        m_pbClose->setObjectName(QStringLiteral("m_pbClose"));
        buttonRow->addWidget(m_pbClose);
        verticalLayout->addLayout(buttonRow);

        // Each call puts its second widget right after its first, so the calls must run from front
        // to back, each starting where the previous one ended. The extent and time boxes are not
        // part of this chain; a new input field needs its own link here.
        QWidget::setTabOrder(m_teDescription, m_leUCS);
        QWidget::setTabOrder(m_leUCS, m_maxTileSize);
        QWidget::setTabOrder(m_maxTileSize, m_pbReset);
        QWidget::setTabOrder(m_pbReset, m_pbSave);
        QWidget::setTabOrder(m_pbSave, m_pbClose);
        retranslateUi(dialog);
    }

    // Leaves m_labelCityName, m_labelCoordSysCity and the input fields untouched, as they hold
    // model data rather than captions, so a repeated call loses nothing the user has typed.
    void retranslateUi(QDialog* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CityPreferencesDialog", text); };
        dialog->setWindowTitle(tr("Model Properties"));
        labelCityName->setText(tr("Name:"));
        labelCityDescription->setText(tr("Description:"));
        groupBox->setTitle(tr("Coordinate Systems"));
        labelCityCS->setText(tr("Model:"));
        labelDisplayCS->setText(tr("UCS:"));
        m_gbExtent->setTitle(tr("Extent"));
        // Replaces any title the time box already has with one looked up in the dialog's context.
        // The same words therefore need a translation in both contexts.
        m_gbGenerationTime->setTitle(tr("Set Model Time"));
        groupBoxTileGeneration->setTitle(tr("Tile Generation"));
        labelMaxTileSize->setText(tr("Minimum Tile Size:"));
        m_pbReset->setText(tr("Reset"));
        m_pbSave->setText(tr("Save"));
        m_pbClose->setText(tr("Close"));
    }
};
