/*
 * Shows a path's current duration in a label, takes the new one in a spin box and hands it back in
 * seconds. The form class creates, names and labels the widgets; the dialog connects the buttons
 * and moves durations in and out of the widgets. A caller sets both durations, runs the dialog and
 * reads GetNewDuration once it is accepted. The spin box rounds to one decimal, so the dialog
 * keeps the value it was given next to the one shown.
 */
#include "ChangePathDurationDialog.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

// The dialog's form, as a form designer lays it out: widgets by object
// name, texts in the form's own translation context.
class Ui_ChangePathDurationDialogClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* labelCurrentDuration = nullptr;
    QLabel* label1 = nullptr;
    QDoubleSpinBox* doubleSpinBoxNewDuration = nullptr;
    QVBoxLayout* verticalLayout_15 = nullptr;
    QHBoxLayout* horizontalLayout_9 = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("ChangePathDurationDialogClass"));
        dialog->resize(353, 128);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Created without a parent; the addLayout call below hands it to verticalLayout and so to
        // the dialog.
        formLayout = new QFormLayout();
        formLayout->setObjectName(QStringLiteral("formLayout"));
        formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        labelCurrentDuration = new QLabel(dialog);
        labelCurrentDuration->setObjectName(QStringLiteral("labelCurrentDuration"));
        formLayout->setWidget(0, QFormLayout::FieldRole, labelCurrentDuration);
        label1 = new QLabel(dialog);
        label1->setObjectName(QStringLiteral("label1"));
        formLayout->setWidget(1, QFormLayout::LabelRole, label1);
        doubleSpinBoxNewDuration = new QDoubleSpinBox(dialog);
        doubleSpinBoxNewDuration->setObjectName(QStringLiteral("doubleSpinBoxNewDuration"));
        doubleSpinBoxNewDuration->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
        // With one decimal the box rounds what it is given: 12.34 becomes 12.3.
        doubleSpinBoxNewDuration->setDecimals(1);
        // Raising the minimum also lifts the box's initial 0, so a new dialog shows 1.0 until
        // SetNewDuration is called.
        doubleSpinBoxNewDuration->setMinimum(zyl::ChangePathDurationDialog::kMinimumSeconds);
        doubleSpinBoxNewDuration->setMaximum(zyl::ChangePathDurationDialog::kMaximumSeconds);
        formLayout->setWidget(1, QFormLayout::FieldRole, doubleSpinBoxNewDuration);
        verticalLayout->addLayout(formLayout);

        verticalLayout_15 = new QVBoxLayout();
        verticalLayout_15->setObjectName(QStringLiteral("verticalLayout_15"));
        horizontalLayout_9 = new QHBoxLayout();
        horizontalLayout_9->setObjectName(QStringLiteral("horizontalLayout_9"));
        // The expanding spacer takes the spare width and pushes both buttons to the end of the
        // row.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_9->addItem(horizontalSpacer);
        okButton = new QPushButton(dialog);
        okButton->setObjectName(QStringLiteral("okButton"));
        // With auto-default off on both buttons Ok stays the default one, even while Cancel has
        // the focus.
        okButton->setAutoDefault(false);
        okButton->setDefault(true);
        horizontalLayout_9->addWidget(okButton);
        cancelButton = new QPushButton(dialog);
        cancelButton->setObjectName(QStringLiteral("cancelButton"));
        cancelButton->setAutoDefault(false);
        horizontalLayout_9->addWidget(cancelButton);
        verticalLayout_15->addLayout(horizontalLayout_9);
        verticalLayout->addLayout(verticalLayout_15);
        QWidget::setTabOrder(okButton, cancelButton);

        // Has to follow the creation of the widgets, whose pointers it uses unchecked.
        retranslateUi(dialog);
        // Matches slots named by the pattern on_object_signal. The dialog's own slots do not
        // follow it, so its constructor connects the buttons itself.
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        const char* context = "ChangePathDurationDialogClass";
        dialog->setWindowTitle(QApplication::translate(context, "Change Camera Path Duration", nullptr));
        label->setText(QApplication::translate(context, "Current Duration:", nullptr));
        // A placeholder until SetCurrentDuration is called. Running retranslateUi again would put
        // it back over a duration already shown.
        labelCurrentDuration->setText(QApplication::translate(context, "n/a sec", nullptr));
        label1->setText(QApplication::translate(context, "New Duration:", nullptr));
        doubleSpinBoxNewDuration->setSuffix(QApplication::translate(context, " seconds", nullptr));
        okButton->setText(QApplication::translate(context, "&Ok", nullptr));
        // Must follow setText, which sets a button's shortcut from the letter after the ampersand;
        // this one then replaces it.
        okButton->setShortcut(QKeySequence(QApplication::translate(context, "S", nullptr)));
        cancelButton->setText(QApplication::translate(context, "&Cancel", nullptr));
    }
};

namespace zyl {

// The shared pointer takes its deleter here, where the form class is complete, so the header can
// do with a forward declaration. The widgets belong to the dialog; the form only points at them.
ChangePathDurationDialog::ChangePathDurationDialog(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_shared<Ui_ChangePathDurationDialogClass>())
{
    ui->setupUi(this);
    connect(ui->okButton, &QPushButton::clicked, this, &ChangePathDurationDialog::checkAccept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &ChangePathDurationDialog::reject);
    updateUI();
}

ChangePathDurationDialog::~ChangePathDurationDialog() = default;

// Changes the label alone. 12.34 appears as 12.3 with the decimal separator of the default locale,
// and the suffix has the same source text and context as the spin box's, so both translate alike.
void ChangePathDurationDialog::SetCurrentDuration(double seconds)
{
    ui->labelCurrentDuration->setText(QLocale().toString(seconds, 'f', 1) +
                                      QApplication::translate("ChangePathDurationDialogClass", " seconds"));
}

void ChangePathDurationDialog::SetNewDuration(double seconds)
{
    QDoubleSpinBox* box = ui->doubleSpinBoxNewDuration;
    box->setValue(seconds);
    // The box is read back after setValue because it rounds and clamps: 12.34 is paired with the
    // 12.3 shown, while 0.5 shows as 1.0. The limits go along because a clamped value is a
    // different case from a rounded one.
    keptDuration.LoadIfWithin(seconds, box->value(), box->minimum(), box->maximum());
}

// While the box still shows 12.3 the result is the 12.34 that was set; after a change to 15.0 it
// is 15.0.
double ChangePathDurationDialog::GetNewDuration() const
{
    const double shown = ui->doubleSpinBoxNewDuration->value();
    return keptDuration.Get(shown, shown);
}

void ChangePathDurationDialog::updateUI()
{
    // What the box itself can show passes this test, since its minimum is 1 second.
    ui->okButton->setEnabled(GetNewDuration() > 0.0);
}

// Accepts without a test of its own; the spin box has already held the entry to its range.
void ChangePathDurationDialog::checkAccept()
{
    QDialog::accept();
}

} // namespace zyl
