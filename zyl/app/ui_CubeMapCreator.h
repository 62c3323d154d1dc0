/*
 * Builds the widgets of a sky cube map dialog on a QDialog supplied by the caller. setupUi creates
 * and names the widgets, places them in a grid inside a vertical layout, fills in the texts
 * through retranslateUi and then connects the button box to the dialog. The members are plain
 * pointers without initialisers, so nothing may read them, retranslateUi included, before setupUi
 * has run. The face rows share one order, +X, -X, +Y, -Y, +Z, -Z, which both methods rely on.
 */
#pragma once

// The sky cube map dialog's form: the note on image sizes, the cube map's
// name, the six face rows (label, file field, browse button), "Apply as
// active sky" and OK/Cancel. Texts are translated in the context
// "dlgCMCreator".

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

class Ui_dlgCMCreator {
public:
    QVBoxLayout* verticalLayout;
    QLabel* label_8;
    QGridLayout* gridLayout;
    QLabel* label_10;
    QLineEdit* tfName;
    // Index 0 to 5 follows the face order of the arrays in setupUi; retranslateUi uses the same
    // index to pick the text, so faceLabels[3] reads "Negative Y (Bottom)" and stands beside
    // tfNegY.
    QLabel* faceLabels[6];
    QLineEdit* tfPosX;
    QLineEdit* tfNegX;
    QLineEdit* tfPosY;
    QLineEdit* tfNegY;
    QLineEdit* tfPosZ;
    QLineEdit* tfNegZ;
    QPushButton* bttPosX;
    QPushButton* bttNegX;
    QPushButton* bttPosY;
    QPushButton* bttNegY;
    QPushButton* bttPosZ;
    QPushButton* bttNegZ;
    QCheckBox* cbApplyAsActive;
    QDialogButtonBox* buttonBox;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("dlgCMCreator"));
        dialog->resize(354, 316);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        label_8 = new QLabel(dialog);
        label_8->setObjectName(QStringLiteral("label_8"));
        label_8->setWordWrap(true);
        label_8->setTextFormat(Qt::RichText);
        verticalLayout->addWidget(label_8);
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        label_10 = new QLabel(dialog);
        label_10->setObjectName(QStringLiteral("label_10"));
        gridLayout->addWidget(label_10, 0, 0);
        tfName = new QLineEdit(dialog);
        tfName->setObjectName(QStringLiteral("tfName"));
        gridLayout->addWidget(tfName, 0, 1);
        // The arrays hold the addresses of the members, so that the loop can store each new widget
        // in its named pointer. The three arrays must keep the same order: i = 2 creates tfPosY
        // and bttPosY with those object names, in grid row 3 because row 0 holds the cube map's
        // name.
        QLineEdit** fields[6] = {&tfPosX, &tfNegX, &tfPosY, &tfNegY, &tfPosZ, &tfNegZ};
        QPushButton** buttons[6] = {&bttPosX, &bttNegX, &bttPosY, &bttNegY, &bttPosZ, &bttNegZ};
        const char* names[6] = {"PosX", "NegX", "PosY", "NegY", "PosZ", "NegZ"};
        for (int i = 0; i < 6; ++i) {
            faceLabels[i] = new QLabel(dialog);
            faceLabels[i]->setObjectName(QStringLiteral("labelFace%1").arg(i));
            gridLayout->addWidget(faceLabels[i], i + 1, 0);
            *fields[i] = new QLineEdit(dialog);
            (*fields[i])->setObjectName(QStringLiteral("tf") + QLatin1String(names[i]));
            gridLayout->addWidget(*fields[i], i + 1, 1);
            *buttons[i] = new QPushButton(dialog);
            (*buttons[i])->setObjectName(QStringLiteral("btt") + QLatin1String(names[i]));
            (*buttons[i])->setMaximumSize(21, 23);
            gridLayout->addWidget(*buttons[i], i + 1, 2);
        }
        // Rows 0 to 6 share spare height equally; row 7, the check box, gets no stretch and keeps
        // its natural height.
        for (int row = 0; row <= 6; ++row)
            gridLayout->setRowStretch(row, 5);
        gridLayout->setColumnMinimumWidth(0, 5);
        gridLayout->setColumnMinimumWidth(1, 20);
        gridLayout->setColumnMinimumWidth(2, 5);
        cbApplyAsActive = new QCheckBox(dialog);
        cbApplyAsActive->setObjectName(QStringLiteral("cbApplyAsActive"));
        cbApplyAsActive->setChecked(true);
        gridLayout->addWidget(cbApplyAsActive, 7, 1);
        verticalLayout->addLayout(gridLayout);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        verticalLayout->addWidget(buttonBox);
        retranslateUi(dialog);
        // accept and reject are virtual, so an override in the dialog's class runs when OK or
        // Cancel is pressed.
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        // Binds slots of the dialog by name, for example on_bttPosX_clicked to bttPosX. It looks
        // up children by object name, so it has to come after they are created and named, and
        // renaming a widget above leaves its slot unconnected.
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("dlgCMCreator", text); };
        dialog->setWindowTitle(tr("Create Sky Cubemap"));
        label_8->setText(tr("<html><body><p><span style=\"font-size:8pt;\">Images must be the same height and "
                            "width.</span></p></body></html>"));
        label_10->setText(tr("Cubemap name"));
        const char* labels[6] = {"Positive X (Right)", "Negative X (Left)", "Positive Y (Top)",
                                 "Negative Y (Bottom)", "Positive Z (Front)", "Negative Z (Back)"};
        for (int i = 0; i < 6; ++i)
            faceLabels[i]->setText(tr(labels[i]));
        for (QPushButton* button : {bttPosX, bttNegX, bttPosY, bttNegY, bttPosZ, bttNegZ})
            button->setText(tr("..."));
        cbApplyAsActive->setText(tr("Apply as active sky"));
    }
};
