/*
 * Builds the widgets, layouts and tab order of the export dialog and hands them out as public
 * pointers. setupUi runs once on a fresh dialog: it creates the form row by row, then the buttons,
 * sets buddies and tab order, and calls retranslateUi last for the texts. No signals are connected
 * here, so the behaviour comes from the code that uses the form.
 */
#pragma once

// The form of the video export dialog ("Export Reelcast sequences"), built in
// code.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

// The pointers are null until setupUi has run. The class deletes nothing: the widgets are children
// of the dialog, and the layouts and the spacer belong to its layout, so all of them go with the
// dialog and the pointers must not be used after it.
class Ui_VideoExportDialogClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* labelEncoder = nullptr;
    QHBoxLayout* encoderRow = nullptr;
    QComboBox* comboBoxEncoder = nullptr;
    QPushButton* pushButtonProperties = nullptr;
    QLabel* labelFileName = nullptr;
    QHBoxLayout* fileRow = nullptr;
    QLineEdit* lineEditFileName = nullptr;
    QLabel* labelWarning_FileName = nullptr;
    QToolButton* toolButtonFileName = nullptr;
    QLabel* labelFrameRate = nullptr;
    QDoubleSpinBox* doubleSpinBoxFrameRate = nullptr;
    QRadioButton* radioButtonWindowResolution = nullptr;
    QRadioButton* radioButtonSetResolution = nullptr;
    QHBoxLayout* sizeRow = nullptr;
    QSpinBox* spinBoxWidth = nullptr;
    QLabel* labelResolution = nullptr;
    QSpinBox* spinBoxHeight = nullptr;
    QCheckBox* checkBoxAspectRatio = nullptr;
    QHBoxLayout* buttonRow = nullptr;
    // Not a QObject, so it has no object name and no parent; buttonRow owns it once it is added.
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void setupUi(QDialog* dialog)
    {
        // A name that the caller has already given the dialog is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QString::fromUtf8("VideoExportDialogClass"));
        dialog->resize(430, 218);
        // Constructed with the dialog, this becomes its top-level layout. A dialog can have only
        // one, which is why setupUi must not run twice on the same dialog.
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
        // Created without a parent; verticalLayout takes it over in addLayout further down. The
        // row layouts are likewise taken over by formLayout or verticalLayout.
        formLayout = new QFormLayout();
        formLayout->setObjectName(QString::fromUtf8("formLayout"));
        // Lets the fields widen with the dialog whatever the default of the platform's style is.
        formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

        labelEncoder = new QLabel(dialog);
        labelEncoder->setObjectName(QString::fromUtf8("labelEncoder"));
        formLayout->setWidget(0, QFormLayout::LabelRole, labelEncoder);
        encoderRow = new QHBoxLayout();
        comboBoxEncoder = new QComboBox(dialog);
        comboBoxEncoder->setObjectName(QString::fromUtf8("comboBoxEncoder"));
        // Expanding in width, so the combo box takes the spare room of the row and the Properties
        // button keeps its natural size.
        comboBoxEncoder->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
        encoderRow->addWidget(comboBoxEncoder);
        pushButtonProperties = new QPushButton(dialog);
        pushButtonProperties->setObjectName(QString::fromUtf8("pushButtonProperties"));
        encoderRow->addWidget(pushButtonProperties);
        formLayout->setLayout(0, QFormLayout::FieldRole, encoderRow);

        labelFileName = new QLabel(dialog);
        labelFileName->setObjectName(QString::fromUtf8("labelFileName"));
        formLayout->setWidget(1, QFormLayout::LabelRole, labelFileName);
        fileRow = new QHBoxLayout();
        lineEditFileName = new QLineEdit(dialog);
        lineEditFileName->setObjectName(QString::fromUtf8("lineEditFileName"));
        fileRow->addWidget(lineEditFileName);
        labelWarning_FileName = new QLabel(dialog);
        labelWarning_FileName->setObjectName(QString::fromUtf8("labelWarning_FileName"));
        labelWarning_FileName->setPixmap(QIcon(QString::fromUtf8(":/Icons/Common/warning.png")).pixmap(16, 16));
        labelWarning_FileName->setAlignment(Qt::AlignCenter);
        // An explicitly hidden child stays hidden when the dialog is shown and takes no room in
        // the row until someone shows it.
        labelWarning_FileName->hide();
        fileRow->addWidget(labelWarning_FileName);
        toolButtonFileName = new QToolButton(dialog);
        toolButtonFileName->setObjectName(QString::fromUtf8("toolButtonFileName"));
        fileRow->addWidget(toolButtonFileName);
        formLayout->setLayout(1, QFormLayout::FieldRole, fileRow);

        labelFrameRate = new QLabel(dialog);
        labelFrameRate->setObjectName(QString::fromUtf8("labelFrameRate"));
        formLayout->setWidget(2, QFormLayout::LabelRole, labelFrameRate);
        doubleSpinBoxFrameRate = new QDoubleSpinBox(dialog);
        doubleSpinBoxFrameRate->setObjectName(QString::fromUtf8("doubleSpinBoxFrameRate"));
        // The minimum keeps the rate above zero. The box keeps Qt's default of two decimals, so a
        // rate set as 23.976 is held as 23.98.
        doubleSpinBoxFrameRate->setMinimum(0.1);
        doubleSpinBoxFrameRate->setMaximum(200.0);
        doubleSpinBoxFrameRate->setValue(25.0);
        formLayout->setWidget(2, QFormLayout::FieldRole, doubleSpinBoxFrameRate);

        radioButtonWindowResolution = new QRadioButton(dialog);
        radioButtonWindowResolution->setObjectName(QString::fromUtf8("radioButtonWindowResolution"));
        // The two radio buttons have the same parent and are therefore exclusive: checking one
        // unchecks the other.
        radioButtonWindowResolution->setChecked(true);
        formLayout->setWidget(3, QFormLayout::SpanningRole, radioButtonWindowResolution);

        radioButtonSetResolution = new QRadioButton(dialog);
        radioButtonSetResolution->setObjectName(QString::fromUtf8("radioButtonSetResolution"));
        formLayout->setWidget(4, QFormLayout::LabelRole, radioButtonSetResolution);
        sizeRow = new QHBoxLayout();
        spinBoxWidth = new QSpinBox(dialog);
        spinBoxWidth->setObjectName(QString::fromUtf8("spinBoxWidth"));
        spinBoxWidth->setMinimum(1);
        // The maximum has to be raised before the value is set: a spin box starts with a maximum
        // of 99, and 800 would be cut to that.
        spinBoxWidth->setMaximum(4096);
        spinBoxWidth->setValue(800);
        sizeRow->addWidget(spinBoxWidth);
        labelResolution = new QLabel(dialog);
        labelResolution->setObjectName(QString::fromUtf8("labelResolution"));
        labelResolution->setAlignment(Qt::AlignCenter);
        sizeRow->addWidget(labelResolution);
        spinBoxHeight = new QSpinBox(dialog);
        spinBoxHeight->setObjectName(QString::fromUtf8("spinBoxHeight"));
        spinBoxHeight->setMinimum(1);
        // Raised ahead of setValue for the same reason as the width; 600 would not fit the default
        // range.
        spinBoxHeight->setMaximum(4096);
        spinBoxHeight->setValue(600);
        sizeRow->addWidget(spinBoxHeight);
        formLayout->setLayout(4, QFormLayout::FieldRole, sizeRow);

        checkBoxAspectRatio = new QCheckBox(dialog);
        checkBoxAspectRatio->setObjectName(QString::fromUtf8("checkBoxAspectRatio"));
        // Only the starting state; nothing in this class ties the width to the height.
        checkBoxAspectRatio->setChecked(true);
        formLayout->setWidget(5, QFormLayout::FieldRole, checkBoxAspectRatio);
        verticalLayout->addLayout(formLayout);

        buttonRow = new QHBoxLayout();
        // The expanding spacer takes the spare width and so pushes both buttons to the right edge.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        buttonRow->addItem(horizontalSpacer);
        okButton = new QPushButton(dialog);
        okButton->setObjectName(QString::fromUtf8("okButton"));
        // With autoDefault off here and on the cancel button, focus on either does not move the
        // default, and Enter stays with okButton. The Properties button keeps autoDefault, which
        // Qt turns on for push buttons in a dialog, so Enter presses it while it has the focus.
        okButton->setAutoDefault(false);
        okButton->setDefault(true);
        buttonRow->addWidget(okButton);
        cancelButton = new QPushButton(dialog);
        cancelButton->setObjectName(QString::fromUtf8("cancelButton"));
        cancelButton->setAutoDefault(false);
        buttonRow->addWidget(cancelButton);
        verticalLayout->addLayout(buttonRow);

        // The buddies give the & in the label texts its effect: Alt+E on the encoder label moves
        // the focus to the combo box.
        labelEncoder->setBuddy(comboBoxEncoder);
        labelFileName->setBuddy(lineEditFileName);
        labelFrameRate->setBuddy(doubleSpinBoxFrameRate);
        // Each call places its second widget right after its first, so the calls must stay in this
        // order to form one chain. A new widget is put in by splitting the pair around it.
        QWidget::setTabOrder(comboBoxEncoder, pushButtonProperties);
        QWidget::setTabOrder(pushButtonProperties, lineEditFileName);
        QWidget::setTabOrder(lineEditFileName, toolButtonFileName);
        QWidget::setTabOrder(toolButtonFileName, doubleSpinBoxFrameRate);
        QWidget::setTabOrder(doubleSpinBoxFrameRate, spinBoxWidth);
        QWidget::setTabOrder(spinBoxWidth, spinBoxHeight);
        QWidget::setTabOrder(spinBoxHeight, checkBoxAspectRatio);
        QWidget::setTabOrder(checkBoxAspectRatio, okButton);
        QWidget::setTabOrder(okButton, cancelButton);

        // Comes last because retranslateUi uses the widgets created above without testing for
        // null.
        retranslateUi(dialog);
    }

    // Sets texts only and leaves values and selections alone, so it can be called again after a
    // change of language.
    void retranslateUi(QDialog* dialog)
    {
        // The translation context. It has to match the context in the translation files; a text
        // that is not found there appears as written here.
        const char* c = "VideoExportDialogClass";
        dialog->setWindowTitle(QCoreApplication::translate(c, "Export Reelcast sequences"));
        labelEncoder->setText(QCoreApplication::translate(c, "&Encoder:"));
        pushButtonProperties->setText(QCoreApplication::translate(c, "Properties"));
        labelFileName->setText(QCoreApplication::translate(c, "&File name:"));
        labelWarning_FileName->setToolTip(QCoreApplication::translate(c, "The value is invalid."));
        toolButtonFileName->setText(QCoreApplication::translate(c, "..."));
        labelFrameRate->setText(QCoreApplication::translate(c, "&Frame rate:"));
        // The suffix starts with a space because the spin box puts it directly after the number,
        // as in "25.00 frames per second".
        doubleSpinBoxFrameRate->setSuffix(QCoreApplication::translate(c, " frames per second"));
        radioButtonWindowResolution->setText(QCoreApplication::translate(c, "Use Viewport Resolution"));
        radioButtonSetResolution->setText(QCoreApplication::translate(c, "Set &Resolution:"));
        spinBoxWidth->setSuffix(QCoreApplication::translate(c, " pixels"));
        labelResolution->setText(QCoreApplication::translate(c, "x"));
        spinBoxHeight->setSuffix(QCoreApplication::translate(c, " pixels"));
        checkBoxAspectRatio->setText(QCoreApplication::translate(c, "Keep aspect ratio"));
        okButton->setText(QCoreApplication::translate(c, "&Record"));
        // Must follow setText, which sets the button's shortcut from the & in its text (Alt+R
        // here) and would replace one set earlier. The key itself goes through the translation, so
        // a language can choose another.
        okButton->setShortcut(QKeySequence(QCoreApplication::translate(c, "S")));
        cancelButton->setText(QCoreApplication::translate(c, "&Cancel"));
    }
};
