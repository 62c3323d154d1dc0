/*
 * Builds the widgets of a dialog for choosing a coordinate system, and leaves their data and
 * behaviour to the code that uses the form. setupUi stacks a search row, two tree views side by
 * side, a recent list and a button row, then calls retranslateUi for the texts. The widget
 * pointers have no value until setupUi has run, so nothing here may be used earlier. Qt's parent
 * links own what is built: the class deletes nothing, and its pointers dangle once the dialog is
 * gone.
 */
#pragma once

// The form of the coordinate-system picker, built in code.

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

class Ui_CSPickerWidget {
public:
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout_2;
    QLabel* labelCSCount;
    // Not a QObject: the layout it is added to owns and deletes it, so it has no name and no
    // parent.
    QSpacerItem* horizontalSpacer;
    QLabel* labelSearch;
    QLineEdit* lineEditSearch;
    QHBoxLayout* horizontalLayout;
    QTreeView* treeViewCat;
    QTreeView* treeViewCS;
    QLabel* label;
    QTreeWidget* treeWidgetRecent;
    QFrame* frameButtons;
    QHBoxLayout* horizontalLayout_4;
    QLabel* labelSelectedCS_2;
    QLabel* labelSelectedCode;
    QDialogButtonBox* buttonBox;

    // Meant to run once for a dialog: a second call would make a second set of widgets, while Qt
    // keeps the layout the dialog already has.
    void setupUi(QDialog* picker)
    {
        // A name the caller gave the dialog is kept; style sheets and findChild may depend on it.
        if (picker->objectName().isEmpty())
            picker->setObjectName(QStringLiteral("CSPickerWidget"));
        picker->resize(792, 391);
        verticalLayout = new QVBoxLayout(picker);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        // Made without a parent, because picker already has its layout; addLayout below hands this
        // row to verticalLayout.
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        labelCSCount = new QLabel(picker);
        labelCSCount->setObjectName(QStringLiteral("labelCSCount"));
        horizontalLayout_2->addWidget(labelCSCount);
        // Takes the spare width of the row, which keeps the count at the left edge and the search
        // field at the right.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer);
        labelSearch = new QLabel(picker);
        labelSearch->setObjectName(QStringLiteral("labelSearch"));
        horizontalLayout_2->addWidget(labelSearch);
        lineEditSearch = new QLineEdit(picker);
        lineEditSearch->setObjectName(QStringLiteral("lineEditSearch"));
        // A fixed policy holds the field at its size hint, so widening the dialog widens the
        // spacer and not the field.
        lineEditSearch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        horizontalLayout_2->addWidget(lineEditSearch);
        verticalLayout->addLayout(horizontalLayout_2);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        treeViewCat = new QTreeView(picker);
        treeViewCat->setObjectName(QStringLiteral("treeViewCat"));
        treeViewCat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        treeViewCat->setMinimumSize(QSize(200, 0));
        // Equal minimum and maximum widths pin this tree at 200 pixels, and the other tree gets
        // the rest of the row. 16777215 is Qt's largest widget size, so the height has no limit of
        // its own.
        treeViewCat->setMaximumSize(QSize(200, 16777215));
        treeViewCat->setRootIsDecorated(false);
        treeViewCat->setItemsExpandable(false);
        treeViewCat->header()->setStretchLastSection(true);
        horizontalLayout->addWidget(treeViewCat);
        treeViewCS = new QTreeView(picker);
        treeViewCS->setObjectName(QStringLiteral("treeViewCS"));
        treeViewCS->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        treeViewCS->setSelectionMode(QAbstractItemView::SingleSelection);
        treeViewCS->setRootIsDecorated(false);
        // Lets the view measure one row and use that height for the others, which keeps long lists
        // quick. It holds only while the rows really are equally high.
        treeViewCS->setUniformRowHeights(true);
        treeViewCS->setItemsExpandable(false);
        treeViewCS->setExpandsOnDoubleClick(false);
        horizontalLayout->addWidget(treeViewCS);
        verticalLayout->addLayout(horizontalLayout);

        label = new QLabel(picker);
        label->setObjectName(QStringLiteral("label"));
        verticalLayout->addWidget(label);
        treeWidgetRecent = new QTreeWidget(picker);
        treeWidgetRecent->setObjectName(QStringLiteral("treeWidgetRecent"));
        treeWidgetRecent->setColumnCount(2);
        treeWidgetRecent->setMinimumSize(QSize(0, 95));
        // With the same minimum and maximum the list stays 95 pixels high, so extra height of the
        // dialog goes to the trees above.
        treeWidgetRecent->setMaximumSize(QSize(16777215, 95));
        treeWidgetRecent->setRootIsDecorated(false);
        treeWidgetRecent->setItemsExpandable(false);
        treeWidgetRecent->setAllColumnsShowFocus(true);
        treeWidgetRecent->setExpandsOnDoubleClick(false);
        treeWidgetRecent->header()->setMinimumSectionSize(100);
        verticalLayout->addWidget(treeWidgetRecent);

        frameButtons = new QFrame(picker);
        frameButtons->setObjectName(QStringLiteral("frameButtons"));
        frameButtons->setFrameShape(QFrame::StyledPanel);
        frameButtons->setFrameShadow(QFrame::Raised);
        // Built on the frame and not on picker, so the labels and buttons of this row are children
        // of the frame and move or hide with it.
        horizontalLayout_4 = new QHBoxLayout(frameButtons);
        horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
        horizontalLayout_4->setContentsMargins(0, 0, 0, 0);
        labelSelectedCS_2 = new QLabel(frameButtons);
        labelSelectedCS_2->setObjectName(QStringLiteral("labelSelectedCS_2"));
        horizontalLayout_4->addWidget(labelSelectedCS_2);
        labelSelectedCode = new QLabel(frameButtons);
        labelSelectedCode->setObjectName(QStringLiteral("labelSelectedCode"));
        // The code label takes the free width, which pushes the buttons to the right edge.
        labelSelectedCode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        horizontalLayout_4->addWidget(labelSelectedCode);
        buttonBox = new QDialogButtonBox(frameButtons);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        // Nothing here connects the box's accepted and rejected signals; the buttons close the
        // dialog only once its own code connects them.
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        horizontalLayout_4->addWidget(buttonBox);
        verticalLayout->addWidget(frameButtons);

        // Each call puts its second widget right after its first, so the calls form a chain and
        // must stay in this order: search field, left tree, right tree, recent list, buttons.
        QWidget::setTabOrder(lineEditSearch, treeViewCat);
        QWidget::setTabOrder(treeViewCat, treeViewCS);
        QWidget::setTabOrder(treeViewCS, treeWidgetRecent);
        QWidget::setTabOrder(treeWidgetRecent, buttonBox);
        // Comes last because it writes to labels and headers that must exist by then.
        retranslateUi(picker);
    }

    // May be called again after a change of language, but it also resets the two labels filled at
    // run time, so the caller has to fill them again.
    void retranslateUi(QDialog* picker)
    {
        picker->setWindowTitle(tr("Select Coordinate System"));
        // The markers stay in the label until the caller replaces them: with 12 and 500 the text
        // reads "Suggestions (12 systems out of 500)".
        labelCSCount->setText(tr("Suggestions (%1 systems out of %2)"));
        labelSearch->setText(tr("Search:"));
        label->setText(tr("Recently used systems"));
        treeWidgetRecent->headerItem()->setText(0, tr("Code"));
        treeWidgetRecent->headerItem()->setText(1, tr("Description"));
        labelSelectedCS_2->setText(tr("Selected coordinate system:"));
        labelSelectedCode->setText(QString());
    }

private:
    // The class is not a QObject, so it brings its own tr. The context string is part of the
    // lookup key: if it changes, existing translations are no longer found and the source text is
    // shown.
    static QString tr(const char* text) { return QCoreApplication::translate("CSPickerWidget", text); }
};
