/*
 * Creates and arranges the widgets of an import dialog and leaves pointers to them in public
 * members, in the manner of the headers Qt's uic generates. setupUi comes first: it builds the
 * groups from top to bottom with the private New helpers, has retranslateUi fill in the texts,
 * then connects the buttons and chains the tab order. retranslateUi may run again later, for
 * instance after a language change, because it only sets texts. What the fields contain is left to
 * the code that uses the form.
 */
#pragma once

// The form of the camera bookmark import dialog, built in code. Texts
// translate in the context "VEXA2BookmarksDialog".

#include "Widgets/CSLineEdit.h"
#include "Widgets/ExpressionLineEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace Ui {

// The pointers have no initial value and must not be read before setupUi. They own nothing: the
// widgets belong to the dialog through Qt's parent chain, so the pointers dangle once the dialog
// is deleted.
class VEXA2BookmarksDialog {
public:
    QVBoxLayout* verticalLayout_2;
    QGroupBox* groupBox_5;
    QFormLayout* formLayout;
    QLabel* label_4;
    QHBoxLayout* horizontalLayout;
    // Disabled in setupUi, so the user cannot type here; the text has to be set by code.
    QLineEdit* leFilePath;
    QToolButton* btnBrowse;
    QLabel* labelCS;
    zyl::CSLineEdit* editSrcCS;
    // Parent of the four settings groups, so disabling or hiding it affects all of them at once.
    QGroupBox* gbBookmarkSettings;
    QVBoxLayout* verticalLayout;
    QGroupBox* groupBox_4;
    QFormLayout* formLayout_2;
    QLabel* label_9;
    zyl::ExpressionLineEdit* exprEditName;
    QLabel* label_11;
    zyl::ExpressionLineEdit* exprEditOrderIndex;
    QGroupBox* groupBox;
    QFormLayout* formLayout_3;
    QCheckBox* cbAddGeomZ;
    QLabel* label_5;
    zyl::ExpressionLineEdit* exprEditHeight;
    QGroupBox* groupBox_2;
    QFormLayout* formLayout_4;
    QLabel* label_3;
    zyl::ExpressionLineEdit* exprEditTilt;
    QLabel* label_6;
    zyl::ExpressionLineEdit* exprEditRotation;
    QGroupBox* groupBox_3;
    QFormLayout* formLayout_5;
    // Excludes rbSetDuration, as radio buttons with the same parent do by default; moving one into
    // another group box would end that.
    QRadioButton* rbSetSpeed;
    QRadioButton* rbSetDuration;
    QLabel* labelSpeed;
    zyl::ExpressionLineEdit* exprEditSpeed;
    QLabel* labelDuration;
    zyl::ExpressionLineEdit* exprEditDuration;
    QLabel* label_7;
    zyl::ExpressionLineEdit* exprEditPause;
    QSpacerItem* verticalSpacer;
    QDialogButtonBox* buttonBox_2;

    // Call it once per dialog, with a dialog that is not null and has no layout yet, since a
    // widget accepts only one.
    void setupUi(QDialog* dialog)
    {
        // A name the caller has already given is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("VEXA2BookmarksDialog"));
        // Only the starting size. The height may shrink from 757 to 624 by the minimum below,
        // whose width of 0 sets no limit of its own.
        dialog->resize(564, 757);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
        dialog->setSizePolicy(policy);
        dialog->setMinimumSize(QSize(0, 624));
        verticalLayout_2 = new QVBoxLayout(dialog);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));

        groupBox_5 = NewGroup(dialog, "groupBox_5");
        formLayout = NewForm(groupBox_5, "formLayout");
        label_4 = NewLabel(groupBox_5, "label_4");
        formLayout->setWidget(0, QFormLayout::LabelRole, label_4);
        // Has no parent because it is nested: setLayout below gives it to the form. Its two
        // widgets are children of the group box, not of the layout.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        leFilePath = new QLineEdit(groupBox_5);
        leFilePath->setObjectName(QStringLiteral("leFilePath"));
        leFilePath->setEnabled(false);
        horizontalLayout->addWidget(leFilePath);
        btnBrowse = new QToolButton(groupBox_5);
        btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
        // Keeps the button at its size hint, so the path field takes the remaining width of the
        // row.
        btnBrowse->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        horizontalLayout->addWidget(btnBrowse);
        formLayout->setLayout(0, QFormLayout::FieldRole, horizontalLayout);
        labelCS = NewLabel(groupBox_5, "labelCS");
        formLayout->setWidget(1, QFormLayout::LabelRole, labelCS);
        editSrcCS = new zyl::CSLineEdit(groupBox_5);
        editSrcCS->setObjectName(QStringLiteral("editSrcCS"));
        formLayout->setWidget(1, QFormLayout::FieldRole, editSrcCS);
        verticalLayout_2->addWidget(groupBox_5);

        gbBookmarkSettings = NewGroup(dialog, "gbBookmarkSettings");
        verticalLayout = new QVBoxLayout(gbBookmarkSettings);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        groupBox_4 = NewGroup(gbBookmarkSettings, "groupBox_4");
        formLayout_2 = NewForm(groupBox_4, "formLayout_2");
        label_9 = NewLabel(groupBox_4, "label_9");
        exprEditName = NewExpression(groupBox_4, "exprEditName");
        // addRow appends at the next free row: the name lands in row 0 and the order index in row
        // 1. Groups that use setWidget number their rows by hand, so inserting a row there means
        // renumbering those after it.
        formLayout_2->addRow(label_9, exprEditName);
        label_11 = NewLabel(groupBox_4, "label_11");
        exprEditOrderIndex = NewExpression(groupBox_4, "exprEditOrderIndex");
        formLayout_2->addRow(label_11, exprEditOrderIndex);
        verticalLayout->addWidget(groupBox_4);

        groupBox = NewGroup(gbBookmarkSettings, "groupBox");
        formLayout_3 = NewForm(groupBox, "formLayout_3");
        cbAddGeomZ = new QCheckBox(groupBox);
        cbAddGeomZ->setObjectName(QStringLiteral("cbAddGeomZ"));
        // The box spans both columns of row 0, which is why the height's label and field start at
        // row 1.
        formLayout_3->setWidget(0, QFormLayout::SpanningRole, cbAddGeomZ);
        label_5 = NewLabel(groupBox, "label_5");
        exprEditHeight = NewExpression(groupBox, "exprEditHeight");
        formLayout_3->setWidget(1, QFormLayout::LabelRole, label_5);
        formLayout_3->setWidget(1, QFormLayout::FieldRole, exprEditHeight);
        verticalLayout->addWidget(groupBox);

        groupBox_2 = NewGroup(gbBookmarkSettings, "groupBox_2");
        formLayout_4 = NewForm(groupBox_2, "formLayout_4");
        label_3 = NewLabel(groupBox_2, "label_3");
        exprEditTilt = NewExpression(groupBox_2, "exprEditTilt");
        formLayout_4->addRow(label_3, exprEditTilt);
        label_6 = NewLabel(groupBox_2, "label_6");
        exprEditRotation = NewExpression(groupBox_2, "exprEditRotation");
        formLayout_4->addRow(label_6, exprEditRotation);
        verticalLayout->addWidget(groupBox_2);

        groupBox_3 = NewGroup(gbBookmarkSettings, "groupBox_3");
        formLayout_5 = NewForm(groupBox_3, "formLayout_5");
        rbSetSpeed = new QRadioButton(groupBox_3);
        rbSetSpeed->setObjectName(QStringLiteral("rbSetSpeed"));
        rbSetDuration = new QRadioButton(groupBox_3);
        rbSetDuration->setObjectName(QStringLiteral("rbSetDuration"));
        // The two choices share row 0, one in the label column and one in the field column.
        // Neither is checked here, and the speed and duration fields both start enabled.
        formLayout_5->setWidget(0, QFormLayout::LabelRole, rbSetSpeed);
        formLayout_5->setWidget(0, QFormLayout::FieldRole, rbSetDuration);
        labelSpeed = NewLabel(groupBox_3, "labelSpeed");
        exprEditSpeed = NewExpression(groupBox_3, "exprEditSpeed");
        formLayout_5->setWidget(1, QFormLayout::LabelRole, labelSpeed);
        formLayout_5->setWidget(1, QFormLayout::FieldRole, exprEditSpeed);
        labelDuration = NewLabel(groupBox_3, "labelDuration");
        exprEditDuration = NewExpression(groupBox_3, "exprEditDuration");
        formLayout_5->setWidget(2, QFormLayout::LabelRole, labelDuration);
        formLayout_5->setWidget(2, QFormLayout::FieldRole, exprEditDuration);
        label_7 = NewLabel(groupBox_3, "label_7");
        exprEditPause = NewExpression(groupBox_3, "exprEditPause");
        formLayout_5->setWidget(3, QFormLayout::LabelRole, label_7);
        formLayout_5->setWidget(3, QFormLayout::FieldRole, exprEditPause);
        verticalLayout->addWidget(groupBox_3);
        verticalLayout_2->addWidget(gbBookmarkSettings);

        // Takes up spare height, so the groups stay together at the top and the buttons at the
        // bottom. addItem passes the spacer to the layout, which deletes it.
        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_2->addItem(verticalSpacer);

        buttonBox_2 = new QDialogButtonBox(dialog);
        buttonBox_2->setObjectName(QStringLiteral("buttonBox_2"));
        buttonBox_2->setOrientation(Qt::Horizontal);
        // The button box supplies the texts of these buttons and orders them as the platform does,
        // so retranslateUi does not touch them.
        buttonBox_2->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
        verticalLayout_2->addWidget(buttonBox_2);

        // Dereferences nearly every member, so it must come after the last widget has been
        // created.
        retranslateUi(dialog);
        // accept and reject are virtual, so a dialog class that overrides them, say to check the
        // input before closing, is reached through these connections too.
        QObject::connect(buttonBox_2, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox_2, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

        // Each call places its second widget right after its first, so the calls form a chain and
        // must stay in this order. To insert X between A and B, replace the pair A, B with A, X
        // and X, B. While the path field is disabled, Tab passes over it.
        QWidget::setTabOrder(leFilePath, btnBrowse);
        QWidget::setTabOrder(btnBrowse, editSrcCS);
        QWidget::setTabOrder(editSrcCS, exprEditName);
        QWidget::setTabOrder(exprEditName, exprEditOrderIndex);
        QWidget::setTabOrder(exprEditOrderIndex, cbAddGeomZ);
        QWidget::setTabOrder(cbAddGeomZ, exprEditHeight);
        QWidget::setTabOrder(exprEditHeight, exprEditTilt);
        QWidget::setTabOrder(exprEditTilt, exprEditRotation);
        QWidget::setTabOrder(exprEditRotation, rbSetSpeed);
        QWidget::setTabOrder(rbSetSpeed, rbSetDuration);
        QWidget::setTabOrder(rbSetDuration, exprEditSpeed);
        QWidget::setTabOrder(exprEditSpeed, exprEditDuration);
        QWidget::setTabOrder(exprEditDuration, exprEditPause);
        QWidget::setTabOrder(exprEditPause, buttonBox_2);
    }

    // Sets every text of the form; the helpers create groups and labels empty, so a new widget
    // needs its line here as well.
    void retranslateUi(QDialog* dialog)
    {
        // The English text is the lookup key within the context and also the result when no
        // translation is found. Changing a text here therefore loses its translations until they
        // are updated.
        const auto tr = [](const char* text) { return QCoreApplication::translate("VEXA2BookmarksDialog", text); };
        dialog->setWindowTitle(tr("Import Bookmarks"));
        groupBox_5->setTitle(tr("File Settings"));
        label_4->setText(tr("Source file"));
        btnBrowse->setText(tr("..."));
        labelCS->setText(tr("Coordinate System"));
        gbBookmarkSettings->setTitle(tr("Shot Settings"));
        groupBox_4->setTitle(tr("General"));
        label_9->setText(tr("Name"));
        label_11->setText(tr("Order Index"));
        groupBox->setTitle(tr("Camera Height"));
        cbAddGeomZ->setText(tr("Add Geometry Z"));
        label_5->setText(tr("Expression"));
        groupBox_2->setTitle(tr("Camera Orientation"));
        label_3->setText(tr("Tilt"));
        label_6->setText(tr("Rotation"));
        groupBox_3->setTitle(tr("Timing Control"));
        rbSetSpeed->setText(tr("Set Speed"));
        rbSetDuration->setText(tr("Set Duration"));
        labelSpeed->setText(tr("Path Speed"));
        labelDuration->setText(tr("Path Duration"));
        label_7->setText(tr("Pause Duration"));
    }

private:
    // The names passed to these helpers are read as Latin-1, so keep them plain ASCII, equal to
    // the member's name.
    static QGroupBox* NewGroup(QWidget* parent, const char* name)
    {
        auto* box = new QGroupBox(parent);
        box->setObjectName(QLatin1String(name));
        // 16777215 is Qt's largest widget size (QWIDGETSIZE_MAX), which means no limit.
        box->setMaximumSize(QSize(16777215, 16777215));
        return box;
    }
    // Passing the parent installs the form as that widget's layout, so call it only once per
    // group.
    static QFormLayout* NewForm(QWidget* parent, const char* name)
    {
        auto* form = new QFormLayout(parent);
        form->setObjectName(QLatin1String(name));
        return form;
    }
    static QLabel* NewLabel(QWidget* parent, const char* name)
    {
        auto* label = new QLabel(parent);
        label->setObjectName(QLatin1String(name));
        return label;
    }
    // All expression fields of the form are made here with the same settings, without a unit type;
    // a change applies to every one of them.
    static zyl::ExpressionLineEdit* NewExpression(QWidget* parent, const char* name)
    {
        auto* field = new zyl::ExpressionLineEdit(parent, nullptr, zyl::NoUnitType, false);
        field->setObjectName(QLatin1String(name));
        return field;
    }
};

} // namespace Ui
