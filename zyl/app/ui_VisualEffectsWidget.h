/*
 * Builds a settings panel with two group boxes and a reset button on a QWidget supplied by the
 * caller. setupUi creates the widgets, sets their texts and then joins the brightness and contrast
 * sliders to their spin boxes in both directions, so that moving one control updates the other.
 * Nothing else is connected, and slots are not bound by name, so the check boxes, the combo boxes
 * and the reset button take effect only through connections made by the form's user.
 */
#pragma once

// The visual effects panel's form: rendering options (ambient occlusion,
// anti-aliasing, wireframe, wide angle, back faces), colour effects
// (brightness and contrast, each a slider tied to a spin box, sepia,
// greyscale) and "Reset Defaults". Texts are translated in the context
// "VisualEffectsWidget".

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

class Ui_VisualEffectsWidget {
public:
    QVBoxLayout* verticalLayout;
    QGroupBox* groupBox;
    QGridLayout* gridLayout_3;
    QLabel* label;
    QComboBox* comboAmbientOcclusion;
    QLabel* label_2;
    QComboBox* comboAntiAliasing;
    QCheckBox* cbWireframeMode;
    QCheckBox* cbShowWideAngle;
    QCheckBox* cbShowBackfaces;
    QGroupBox* groupBox_2;
    QGridLayout* gridLayout_4;
    QLabel* label_4;
    QSlider* sliderBrightness;
    QSpinBox* spinBoxBrightness;
    QLabel* label_5;
    QSlider* sliderContrast;
    QSpinBox* spinBoxContrast;
    QCheckBox* cbSepia;
    QCheckBox* cbGreyScaleMode;
    QHBoxLayout* horizontalLayout_2;
    QPushButton* bttReset;

    void setupUi(QWidget* panel)
    {
        if (panel->objectName().isEmpty())
            panel->setObjectName(QStringLiteral("VisualEffectsWidget"));
        panel->resize(415, 682);
        verticalLayout = new QVBoxLayout(panel);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        groupBox = new QGroupBox(panel);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        groupBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        groupBox->setMinimumSize(0, 144);
        groupBox->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
        groupBox->setFlat(false);
        gridLayout_3 = new QGridLayout(groupBox);
        gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
        label = new QLabel(groupBox);
        label->setObjectName(QStringLiteral("label"));
        gridLayout_3->addWidget(label, 0, 0);
        // Both combo boxes of this group are left without entries; the code that uses the form has
        // to fill them, after setupUi.
        comboAmbientOcclusion = new QComboBox(groupBox);
        comboAmbientOcclusion->setObjectName(QStringLiteral("comboAmbientOcclusion"));
        gridLayout_3->addWidget(comboAmbientOcclusion, 0, 1);
        label_2 = new QLabel(groupBox);
        label_2->setObjectName(QStringLiteral("label_2"));
        gridLayout_3->addWidget(label_2, 1, 0);
        comboAntiAliasing = new QComboBox(groupBox);
        comboAntiAliasing->setObjectName(QStringLiteral("comboAntiAliasing"));
        gridLayout_3->addWidget(comboAntiAliasing, 1, 1);
        cbWireframeMode = new QCheckBox(groupBox);
        cbWireframeMode->setObjectName(QStringLiteral("cbWireframeMode"));
        // Auto-exclusive buttons with the same parent switch each other off. It is turned off
        // here, so wireframe can be combined with the other check boxes of the group.
        cbWireframeMode->setAutoExclusive(false);
        gridLayout_3->addWidget(cbWireframeMode, 2, 0);
        cbShowWideAngle = new QCheckBox(groupBox);
        cbShowWideAngle->setObjectName(QStringLiteral("cbShowWideAngle"));
        gridLayout_3->addWidget(cbShowWideAngle, 3, 0);
        cbShowBackfaces = new QCheckBox(groupBox);
        cbShowBackfaces->setObjectName(QStringLiteral("cbShowBackfaces"));
        gridLayout_3->addWidget(cbShowBackfaces, 4, 0);
        verticalLayout->addWidget(groupBox);

        groupBox_2 = new QGroupBox(panel);
        groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
        groupBox_2->setEnabled(true);
        groupBox_2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        groupBox_2->setMinimumSize(0, 144);
        // Holds this group left to right even when the application runs right to left, and the
        // children inherit it, so the low end of the sliders stays on the left. The first group
        // has no such setting and follows the application.
        groupBox_2->setLayoutDirection(Qt::LeftToRight);
        groupBox_2->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
        groupBox_2->setFlat(false);
        gridLayout_4 = new QGridLayout(groupBox_2);
        gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
        // Shared by the brightness and contrast rows so that both sliders get the same set-up. It
        // reads groupBox_2 when called, so the group box must have been created by then. The name
        // arrives as a pointer, not as a literal, hence QLatin1String instead of QStringLiteral.
        const auto slider = [this](const char* name) {
            auto* s = new QSlider(groupBox_2);
            s->setObjectName(QLatin1String(name));
            s->setOrientation(Qt::Horizontal);
            s->setRange(0, 100);
            // The midpoint of 0 to 100, set after the range because QSlider confines a value to
            // the range it has at that moment.
            s->setValue(50);
            s->setTickPosition(QSlider::TicksBelow);
            // 0 leaves the spacing of the ticks to Qt, which chooses between the single step and
            // the page step.
            s->setTickInterval(0);
            return s;
        };
        const auto spin = [this](const char* name) {
            auto* s = new QSpinBox(groupBox_2);
            s->setObjectName(QLatin1String(name));
            // Must match the slider's range, because the two are linked both ways. With a maximum
            // of 80 here, dragging the slider to 100 would set the box to 80, and its signal would
            // pull the slider back to 80.
            s->setRange(0, 100);
            return s;
        };
        label_4 = new QLabel(groupBox_2);
        label_4->setObjectName(QStringLiteral("label_4"));
        gridLayout_4->addWidget(label_4, 0, 0);
        sliderBrightness = slider("sliderBrightness");
        gridLayout_4->addWidget(sliderBrightness, 0, 1);
        spinBoxBrightness = spin("spinBoxBrightness");
        gridLayout_4->addWidget(spinBoxBrightness, 0, 2);
        label_5 = new QLabel(groupBox_2);
        label_5->setObjectName(QStringLiteral("label_5"));
        gridLayout_4->addWidget(label_5, 1, 0);
        sliderContrast = slider("sliderContrast");
        gridLayout_4->addWidget(sliderContrast, 1, 1);
        spinBoxContrast = spin("spinBoxContrast");
        gridLayout_4->addWidget(spinBoxContrast, 1, 2);
        cbSepia = new QCheckBox(groupBox_2);
        cbSepia->setObjectName(QStringLiteral("cbSepia"));
        // Sepia and greyscale are not exclusive: both can be ticked at once, and the code that
        // applies them must cope with that.
        cbSepia->setAutoExclusive(false);
        gridLayout_4->addWidget(cbSepia, 2, 0);
        cbGreyScaleMode = new QCheckBox(groupBox_2);
        cbGreyScaleMode->setObjectName(QStringLiteral("cbGreyScaleMode"));
        cbGreyScaleMode->setAutoExclusive(false);
        gridLayout_4->addWidget(cbGreyScaleMode, 3, 0);
        verticalLayout->addWidget(groupBox_2);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        bttReset = new QPushButton(panel);
        bttReset->setObjectName(QStringLiteral("bttReset"));
        bttReset->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_2->addWidget(bttReset);
        verticalLayout->addLayout(horizontalLayout_2);
        verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

        retranslateUi(panel);
        // The two-way link ends by itself because setValue emits valueChanged only on an actual
        // change. Slider to 70: the box is set to 70 and signals 70, the slider already holds 70
        // and stays silent.
        QObject::connect(sliderBrightness, &QSlider::valueChanged, spinBoxBrightness, &QSpinBox::setValue);
        // QOverload picks the int signal, needed where QSpinBox also has a valueChanged that
        // carries text.
        QObject::connect(spinBoxBrightness, QOverload<int>::of(&QSpinBox::valueChanged), sliderBrightness,
                         &QSlider::setValue);
        QObject::connect(sliderContrast, &QSlider::valueChanged, spinBoxContrast, &QSpinBox::setValue);
        QObject::connect(spinBoxContrast, QOverload<int>::of(&QSpinBox::valueChanged), sliderContrast,
                         &QSlider::setValue);
    }

    void retranslateUi(QWidget* panel)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("VisualEffectsWidget", text); };
        panel->setWindowTitle(tr("Visual Effects"));
        groupBox->setTitle(tr("Rendering Options"));
        label->setText(tr("Ambient Occlusion:"));
        label_2->setText(tr("Antialiasing:"));
        cbWireframeMode->setText(tr("Wireframe"));
        cbShowWideAngle->setText(tr("Wide Angle"));
        cbShowBackfaces->setText(tr("Show Backfaces"));
        groupBox_2->setTitle(tr("Color Effects"));
        label_4->setText(tr("Brightness:"));
        label_5->setText(tr("Contrast:"));
        cbSepia->setText(tr("Sepia"));
        cbGreyScaleMode->setText(tr("Greyscale"));
        bttReset->setText(tr("Reset Defaults"));
    }
};
