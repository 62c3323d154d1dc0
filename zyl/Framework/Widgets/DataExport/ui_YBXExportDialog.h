/*
 * Builds the widgets and layouts of the export dialog and hands them out as public pointers.
 * setupUi() creates the tree from top to bottom (extent, target system with offset, files,
 * materials, buttons), sets the starting states and ends with retranslateUi(), which fills in the
 * visible texts. No signals are connected here: the reactions to radio buttons, edits and the
 * button box belong to the dialog that owns the form.
 */
#pragma once

// The form of the YBX export dialog ("Export to YBX"), built in code.

#include "Widgets/CSLineEdit.h"
#include "Widgets/CityExtentWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Holds plain pointers that are null until setupUi() has run. The widgets belong to their Qt
// parents and go with the dialog, so this class deletes nothing and its pointers must not be used
// after the dialog's widgets are destroyed.
class Ui_YBXExportDialog {
public:
    QVBoxLayout* mainLayout = nullptr;
    zyl::CityExtentWidget* gbExtent = nullptr;
    QGroupBox* gbTargetCRS = nullptr;
    // The grid of the whole target system group; gridLayout below is the inner one of the offset
    // group.
    QGridLayout* gridLayout_2 = nullptr;
    zyl::CSLineEdit* leTargetCRS = nullptr;
    QGroupBox* gbOffset = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* lblOffsetX = nullptr;
    QLabel* lblOffsetY = nullptr;
    QLabel* lblOffsetZ = nullptr;
    QFrame* line = nullptr;
    QLineEdit* leOffsetX = nullptr;
    QLineEdit* leOffsetY = nullptr;
    QLineEdit* leOffsetZ = nullptr;
    QToolButton* tbOffset = nullptr;
    QGroupBox* gbFiles = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QRadioButton* rbSingleFile = nullptr;
    QPushButton* pbSingleFile = nullptr;
    QLineEdit* leSingleFile = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QRadioButton* rbMultiFile = nullptr;
    QPushButton* pbMultiFile = nullptr;
    QTableWidget* twMultiFile = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QCheckBox* ckbMaterials = nullptr;
    QDialogButtonBox* btnBox = nullptr;

    // Meant for one call on a dialog that has no layout yet: a second call would create all
    // widgets again and overwrite the pointers to the first set.
    void setupUi(QDialog* dialog)
    {
        // A name the caller gave the dialog stays; only an unnamed one gets the default.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QString::fromUtf8("YBXExportDialog"));
        // Constructed with the dialog as parent, the layout installs itself there. The order of
        // the later add calls is the order on the screen.
        mainLayout = new QVBoxLayout(dialog);
        mainLayout->setObjectName(QString::fromUtf8("mainLayout"));

        gbExtent = new zyl::CityExtentWidget(dialog);
        gbExtent->setObjectName(QString::fromUtf8("gbExtent"));
        mainLayout->addWidget(gbExtent);

        gbTargetCRS = new QGroupBox(dialog);
        gbTargetCRS->setObjectName(QString::fromUtf8("gbTargetCRS"));
        gridLayout_2 = new QGridLayout(gbTargetCRS);
        gridLayout_2->setObjectName(QString::fromUtf8("gridLayout_2"));
        leTargetCRS = new zyl::CSLineEdit(gbTargetCRS);
        leTargetCRS->setObjectName(QString::fromUtf8("leTargetCRS"));
        gridLayout_2->addWidget(leTargetCRS, 0, 0);
        // The offset group is a child of the target system group, so hiding or disabling the outer
        // group takes the offset fields along.
        gbOffset = new QGroupBox(gbTargetCRS);
        gbOffset->setObjectName(QString::fromUtf8("gbOffset"));
        gridLayout = new QGridLayout(gbOffset);
        gridLayout->setObjectName(QString::fromUtf8("gridLayout"));
        lblOffsetX = new QLabel(gbOffset);
        lblOffsetX->setObjectName(QString::fromUtf8("lblOffsetX"));
        gridLayout->addWidget(lblOffsetX, 0, 0);
        lblOffsetY = new QLabel(gbOffset);
        lblOffsetY->setObjectName(QString::fromUtf8("lblOffsetY"));
        gridLayout->addWidget(lblOffsetY, 0, 1);
        lblOffsetZ = new QLabel(gbOffset);
        lblOffsetZ->setObjectName(QString::fromUtf8("lblOffsetZ"));
        gridLayout->addWidget(lblOffsetZ, 0, 2);
        line = new QFrame(gbOffset);
        line->setObjectName(QString::fromUtf8("line"));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        // Row 0, column 3, two rows high and one column wide: the line runs beside both the labels
        // and the edits and parts them from the button in column 4.
        gridLayout->addWidget(line, 0, 3, 2, 1);
        leOffsetX = new QLineEdit(gbOffset);
        leOffsetX->setObjectName(QString::fromUtf8("leOffsetX"));
        gridLayout->addWidget(leOffsetX, 1, 0);
        leOffsetY = new QLineEdit(gbOffset);
        leOffsetY->setObjectName(QString::fromUtf8("leOffsetY"));
        gridLayout->addWidget(leOffsetY, 1, 1);
        leOffsetZ = new QLineEdit(gbOffset);
        leOffsetZ->setObjectName(QString::fromUtf8("leOffsetZ"));
        gridLayout->addWidget(leOffsetZ, 1, 2);
        tbOffset = new QToolButton(gbOffset);
        tbOffset->setObjectName(QString::fromUtf8("tbOffset"));
        tbOffset->setIcon(QIcon(QString::fromUtf8(":/Icons/Common/3d_icon.png")));
        // A click on the button itself and a click on its arrow are separate: the first triggers
        // the button, the second opens its menu. The menu is not set here.
        tbOffset->setPopupMode(QToolButton::MenuButtonPopup);
        tbOffset->setAutoRaise(true);
        gridLayout->addWidget(tbOffset, 1, 4);
        gridLayout_2->addWidget(gbOffset, 1, 0);
        mainLayout->addWidget(gbTargetCRS);

        gbFiles = new QGroupBox(dialog);
        gbFiles->setObjectName(QString::fromUtf8("gbFiles"));
        verticalLayout = new QVBoxLayout(gbFiles);
        verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
        // Created without a parent; addLayout() below puts it under verticalLayout, which then
        // owns it.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QString::fromUtf8("horizontalLayout"));
        rbSingleFile = new QRadioButton(gbFiles);
        rbSingleFile->setObjectName(QString::fromUtf8("rbSingleFile"));
        // The starting mode is single file. The location button and the table of the other mode
        // are disabled below to match, so a change of this default has to change those states too.
        rbSingleFile->setChecked(true);
        horizontalLayout->addWidget(rbSingleFile);
        // The expanding spacer takes the free width and pushes the button to the right edge; the
        // layout owns the item.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pbSingleFile = new QPushButton(gbFiles);
        pbSingleFile->setObjectName(QString::fromUtf8("pbSingleFile"));
        horizontalLayout->addWidget(pbSingleFile);
        verticalLayout->addLayout(horizontalLayout);
        leSingleFile = new QLineEdit(gbFiles);
        leSingleFile->setObjectName(QString::fromUtf8("leSingleFile"));
        verticalLayout->addWidget(leSingleFile);
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QString::fromUtf8("horizontalLayout_2"));
        // Shares the parent gbFiles with rbSingleFile, which is what makes the two exclude each
        // other, although they sit in different layouts. Giving one of them another parent would
        // let both be checked.
        rbMultiFile = new QRadioButton(gbFiles);
        rbMultiFile->setObjectName(QString::fromUtf8("rbMultiFile"));
        horizontalLayout_2->addWidget(rbMultiFile);
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pbMultiFile = new QPushButton(gbFiles);
        pbMultiFile->setObjectName(QString::fromUtf8("pbMultiFile"));
        pbMultiFile->setEnabled(false);
        horizontalLayout_2->addWidget(pbMultiFile);
        verticalLayout->addLayout(horizontalLayout_2);
        twMultiFile = new QTableWidget(gbFiles);
        twMultiFile->setObjectName(QString::fromUtf8("twMultiFile"));
        // Must come before the header items below: an item set for a column that does not exist
        // yet is not taken into the table.
        twMultiFile->setColumnCount(3);
        twMultiFile->setEnabled(false);
        twMultiFile->setSelectionMode(QAbstractItemView::SingleSelection);
        twMultiFile->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Cuts long texts at the front, so a path that does not fit still shows its end with the
        // file name.
        twMultiFile->setTextElideMode(Qt::ElideLeft);
        twMultiFile->setWordWrap(false);
        twMultiFile->horizontalHeader()->setHighlightSections(false);
        // Lifts the style's minimum width, so a column can be made as narrow as its content needs.
        twMultiFile->horizontalHeader()->setMinimumSectionSize(0);
        twMultiFile->verticalHeader()->setVisible(false);
        // Empty items for the three headers. retranslateUi() writes into them without a null
        // check, so each column it names needs its item here.
        twMultiFile->setHorizontalHeaderItem(0, new QTableWidgetItem());
        twMultiFile->setHorizontalHeaderItem(1, new QTableWidgetItem());
        twMultiFile->setHorizontalHeaderItem(2, new QTableWidgetItem());
        verticalLayout->addWidget(twMultiFile);
        mainLayout->addWidget(gbFiles);

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName(QString::fromUtf8("horizontalLayout_3"));
        // A fixed 10 pixel indent in front of the check box, while the expanding spacer after it
        // keeps the box at the left.
        horizontalLayout_3->addItem(new QSpacerItem(10, 17, QSizePolicy::Fixed, QSizePolicy::Minimum));
        ckbMaterials = new QCheckBox(dialog);
        ckbMaterials->setObjectName(QString::fromUtf8("ckbMaterials"));
        ckbMaterials->setChecked(true);
        horizontalLayout_3->addWidget(ckbMaterials);
        horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        mainLayout->addLayout(horizontalLayout_3);
        // Can grow in height, so it takes up spare room above the buttons.
        mainLayout->addItem(new QSpacerItem(20, 27, QSizePolicy::Minimum, QSizePolicy::Expanding));
        btnBox = new QDialogButtonBox(dialog);
        btnBox->setObjectName(QString::fromUtf8("btnBox"));
        btnBox->setOrientation(Qt::Horizontal);
        // Qt supplies the texts of these standard buttons, so retranslateUi() leaves them out.
        btnBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        mainLayout->addWidget(btnBox);

        // Has to stay last, as it dereferences the widgets and header items created above.
        retranslateUi(dialog);
    }

    // Can be called again after a change of language, since it only sets texts. The offset edits
    // are among them: each call puts "0.0" back, so the values to edit must be filled in
    // afterwards.
    void retranslateUi(QDialog* dialog)
    {
        // The translation context: it has to match the one in the translation files, otherwise the
        // English source text is shown.
        const char* c = "YBXExportDialog";
        dialog->setWindowTitle(QCoreApplication::translate(c, "Export to YBX"));
        gbExtent->setTitle(QCoreApplication::translate(c, "Extent"));
        gbTargetCRS->setTitle(QCoreApplication::translate(c, "Target Coordinate System"));
        gbTargetCRS->setToolTip(QCoreApplication::translate(
            c, "<html><body><p>Set the target coordinate system</p><p>for the data to be exported to YBX.</p></body></html>"));
        gbOffset->setTitle(QCoreApplication::translate(c, "Offset"));
        lblOffsetX->setText(QCoreApplication::translate(c, "X:"));
        lblOffsetY->setText(QCoreApplication::translate(c, "Y:"));
        lblOffsetZ->setText(QCoreApplication::translate(c, "Z:"));
        leOffsetX->setText(QCoreApplication::translate(c, "0.0"));
        leOffsetY->setText(QCoreApplication::translate(c, "0.0"));
        leOffsetZ->setText(QCoreApplication::translate(c, "0.0"));
        // The tool button shows only its icon by default; this text appears when there is no icon
        // to show.
        tbOffset->setText(QCoreApplication::translate(c, "..."));
        gbFiles->setTitle(QCoreApplication::translate(c, "Target File(s)"));
        gbFiles->setToolTip(QCoreApplication::translate(
            c, "<html><body><p>Specify a single target file for all classes or use multiple file targets.</p>"
               "<p>When using multiple file targets you can specify one file for each</p><p>class to be exported:</p>"
               "<p>- classes with empty files are ignored during export</p>"
               "<p>- classes with same target file are exported together into that single file</p></body></html>"));
        rbSingleFile->setText(QCoreApplication::translate(c, "Single File"));
        pbSingleFile->setText(QCoreApplication::translate(c, "Set File..."));
        rbMultiFile->setText(QCoreApplication::translate(c, "Multiple Files"));
        pbMultiFile->setText(QCoreApplication::translate(c, "Set Location..."));
        twMultiFile->horizontalHeaderItem(0)->setText(QCoreApplication::translate(c, "Feature Type"));
        twMultiFile->horizontalHeaderItem(1)->setText(QCoreApplication::translate(c, "File Name"));
        // The third column keeps an empty title, so its header reads blank and not as a column
        // number.
        twMultiFile->horizontalHeaderItem(2)->setText(QString());
        ckbMaterials->setText(QCoreApplication::translate(c, "Export Materials/Textures"));
        ckbMaterials->setToolTip(QCoreApplication::translate(
            c, "<html><body><p>Uncheck, if you want materials/textures</p><p>to be excluded from the export.</p></body></html>"));
    }
};
