/*
 * Lays out a preferences page on a QWidget supplied by the caller: three labelled rows in a grid,
 * a check box below them and a spacer that takes the remaining height. setupUi creates the widgets
 * and ends with retranslateUi, which sets the texts and can be called again after a language
 * change. No signals are connected and no stored settings are read here, so the code that uses the
 * form has to load the values and listen for changes.
 */
#pragma once

// The general preferences page's form: generation level of detail, default
// unit of measure and the level-of-detail quality slider (-7 to 7). Texts
// are translated in the context "GeneralAppPrefsPageUI".

#include "Widgets/LengthUnitComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace Ui {

class GeneralAppPrefsPageUI {
public:
    QVBoxLayout* verticalLayout;
    QGridLayout* gridLayout;
    QLabel* labelLOD;
    QComboBox* comboBoxLOD;
    QLabel* labelUnits;
    zyl::LengthUnitComboBox* comboBoxUnits;
    QLabel* label;
    QHBoxLayout* horizontalLayout;
    QLabel* label_2;
    QSlider* lodSlider;
    QLabel* label_3;
    QCheckBox* checkBoxLink;

    void setupUi(QWidget* page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("GeneralAppPrefsPageUI"));
        page->resize(471, 231);
        verticalLayout = new QVBoxLayout(page);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        labelLOD = new QLabel(page);
        labelLOD->setObjectName(QStringLiteral("labelLOD"));
        gridLayout->addWidget(labelLOD, 0, 0);
        // No entries are added here, so the box is empty, with a current index of -1, until the
        // form's user fills it.
        comboBoxLOD = new QComboBox(page);
        comboBoxLOD->setObjectName(QStringLiteral("comboBoxLOD"));
        gridLayout->addWidget(comboBoxLOD, 0, 2);
        labelUnits = new QLabel(page);
        labelUnits->setObjectName(QStringLiteral("labelUnits"));
        gridLayout->addWidget(labelUnits, 1, 0);
        comboBoxUnits = new zyl::LengthUnitComboBox(page);
        comboBoxUnits->setObjectName(QStringLiteral("comboBoxUnits"));
        gridLayout->addWidget(comboBoxUnits, 1, 2);
        label = new QLabel(page);
        label->setObjectName(QStringLiteral("label"));
        gridLayout->addWidget(label, 2, 0);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        label_2 = new QLabel(page);
        label_2->setObjectName(QStringLiteral("label_2"));
        horizontalLayout->addWidget(label_2);
        lodSlider = new QSlider(page);
        lodSlider->setObjectName(QStringLiteral("lodSlider"));
        lodSlider->setOrientation(Qt::Horizontal);
        // setValue is not called, so the slider starts at its default 0, the middle of the range:
        // seven steps lie on either side, and a tick interval of 1 gives 15 ticks.
        lodSlider->setMinimum(-7);
        lodSlider->setMaximum(7);
        // With tracking on, valueChanged is emitted throughout a drag; without it, only when the
        // handle is released.
        lodSlider->setTracking(true);
        lodSlider->setInvertedControls(false);
        lodSlider->setTickPosition(QSlider::TicksAbove);
        lodSlider->setTickInterval(1);
        horizontalLayout->addWidget(lodSlider);
        label_3 = new QLabel(page);
        label_3->setObjectName(QStringLiteral("label_3"));
        horizontalLayout->addWidget(label_3);
        // Starts in column 1 and spans two columns, so the slider row ends flush with the combo
        // boxes in column 2 and can be wider than they are.
        gridLayout->addLayout(horizontalLayout, 2, 1, 1, 2);
        verticalLayout->addLayout(gridLayout);
        checkBoxLink = new QCheckBox(page);
        checkBoxLink->setObjectName(QStringLiteral("checkBoxLink"));
        verticalLayout->addWidget(checkBoxLink);
        // 127 is only the preferred height: the Expanding policy lets the spacer take surplus
        // height, which keeps the rows together at the top of a tall page.
        verticalLayout->addItem(new QSpacerItem(20, 127, QSizePolicy::Minimum, QSizePolicy::Expanding));
        retranslateUi(page);
    }

    void retranslateUi(QWidget* page)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("GeneralAppPrefsPageUI", text); };
        page->setWindowTitle(tr("General"));
        labelLOD->setText(tr("Generation Level-of-Detail"));
        labelUnits->setText(tr("Default Unit Of Measure"));
        label->setText(tr("LOD Quality"));
        label_2->setText(tr("Low"));
        lodSlider->setToolTip(tr("Reduce it to render faster. Increase it to see more detail."));
        label_3->setText(tr("High"));
        checkBoxLink->setText(tr("Link with other applications (File > Send To; from the next start)"));
        checkBoxLink->setToolTip(tr("Registers Plenvia with the application link, so that models can be sent to "
                                    "peer applications and their updates received."));
    }
};

} // namespace Ui
