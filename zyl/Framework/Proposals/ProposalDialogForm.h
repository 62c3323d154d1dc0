/*
 * Builds the widgets and layouts of the panel in code and fills in their translated texts. setupUi
 * creates the objects once, keeps pointers to them in the public fields, and ends with
 * retranslateUi, which writes the texts into what was just built. The rows of the tree are tied
 * together by position alone: the same index picks a row's icon, its text and its top-level item.
 */
#pragma once

// The form of the proposals panel (ProposalDialog): the proposal combo box
// and its command buttons, the selection buttons, the statistics tree with
// one bold top-level item per class type, and the expand/collapse buttons.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

namespace zyl {

// ProposalDialog.h only forward-declares this class and holds it in a std::shared_ptr. The deleter
// is fixed where the object is created, so that header need not include this one.
class Ui_ProposalDialog {
public:
    // These pointers are null until setupUi has run. The form deletes nothing: widgets belong to
    // the panel and nested layouts to the grid, so destroying the form leaves the panel intact,
    // while destroying the panel leaves these pointers dangling.
    QGridLayout* gridLayout = nullptr;
    QComboBox* proposalsComboBox = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* addProposalButton = nullptr;
    QToolButton* removeProposalButton = nullptr;
    QToolButton* mergeProposalsButton = nullptr;
    QToolButton* displayModeButton = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton* filterButton = nullptr;
    QCheckBox* addToTreeBox = nullptr;
    QTreeWidget* treeWidget = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QToolButton* expandAllButton = nullptr;
    QToolButton* collapseAllButton = nullptr;

    // The class-type items of the tree in form order: their icons.
    static constexpr int TypeItemCount = 10;
    // The position must be from 0 to TypeItemCount - 1. Entries here and in TypeText pair up by
    // index, for example 2 gives the rails icon and "Railways", so a row must be added, removed or
    // moved in both tables, together with the count.
    static const char* TypeIcon(int position)
    {
        static const char* const icons[TypeItemCount] = {
            ":/Icons/Common/transportation_32.png", ":/Icons/Common/barrier1_32.png",
            ":/Icons/Common/rails_32.png",          ":/Icons/Common/city_furniture_32.png",
            ":/Icons/Common/watercover_32.png",     ":/Icons/Common/trees_32.png",
            ":/Icons/Common/building_32.png",       ":/Icons/Common/coverage_32.png",
            ":/Icons/Common/pipe_32.png",           ":/Icons/Common/pipe_connector_32x32.png",
        };
        return icons[position];
    }
    static const char* TypeText(int position)
    {
        // QT_TRANSLATE_NOOP only marks the literals for translation and leaves them as they are.
        // The lookup happens in retranslateUi, under the same "ProposalDialog" context; with a
        // different context there the English text would stay.
        static const char* const texts[TypeItemCount] = {
            QT_TRANSLATE_NOOP("ProposalDialog", "Roads"),     QT_TRANSLATE_NOOP("ProposalDialog", "Barriers"),
            QT_TRANSLATE_NOOP("ProposalDialog", "Railways"),  QT_TRANSLATE_NOOP("ProposalDialog", "City Furniture"),
            QT_TRANSLATE_NOOP("ProposalDialog", "Water"),     QT_TRANSLATE_NOOP("ProposalDialog", "Trees"),
            QT_TRANSLATE_NOOP("ProposalDialog", "Buildings"), QT_TRANSLATE_NOOP("ProposalDialog", "Coverages"),
            QT_TRANSLATE_NOOP("ProposalDialog", "Pipelines"), QT_TRANSLATE_NOOP("ProposalDialog", "Pipe Connectors"),
        };
        return texts[position];
    }

    // The new button belongs to the parent but is in no layout yet, so the caller has to add it to
    // one. The name and icon path are read as Latin-1. A null icon skips the icon, for a button
    // that gets its own afterwards.
    static QToolButton* CommandButton(QWidget* parent, const char* name, const char* icon)
    {
        auto* button = new QToolButton(parent);
        button->setObjectName(QLatin1String(name));
        if (icon)
            button->setIcon(QIcon(QLatin1String(icon)));
        button->setIconSize(QSize(24, 24));
        button->setAutoRaise(true);
        return button;
    }

    // Call this once, on a panel that has no layout yet, before any field is used. The grid has
    // three columns and five rows: combo box and commands in row 0, then the separator, the
    // selection buttons, the tree and the expand/collapse buttons, each spanning all three
    // columns.
    void setupUi(QWidget* panel)
    {
        // A name the panel already has is kept.
        if (panel->objectName().isEmpty())
            panel->setObjectName(QStringLiteral("ProposalDialog"));
        panel->resize(348, 326);
        gridLayout = new QGridLayout(panel);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));

        proposalsComboBox = new QComboBox(panel);
        proposalsComboBox->setObjectName(QStringLiteral("proposalsComboBox"));
        proposalsComboBox->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
        proposalsComboBox->setMaximumWidth(150);
        // The box grows with its longest entry, but the maximum width above stops it at 150
        // pixels, so a long proposal name cannot push the command buttons aside.
        proposalsComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        gridLayout->addWidget(proposalsComboBox, 0, 0);
        // This spacer takes the spare width in column 1, which keeps the combo box at the left and
        // the commands at the right.
        gridLayout->addItem(new QSpacerItem(114, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum), 0, 1);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(3);
        addProposalButton = CommandButton(panel, "addProposalButton", ":/Icons/Common/Add_32.png");
        removeProposalButton = CommandButton(panel, "removeProposalButton", ":/Icons/Common/delete_32.png");
        mergeProposalsButton = CommandButton(panel, "mergeProposalsButton", ":/Icons/Proposals/merge_proposals_32.png");
        displayModeButton = CommandButton(panel, "displayModeButton", nullptr);
        QIcon modeIcon;
        // One icon carries both pictures, and Qt picks by the checked state: the 3D picture while
        // unchecked, the 2D one while checked. This works only because the button is made
        // checkable below.
        modeIcon.addFile(QStringLiteral(":/Icons/Proposals/3DMode_32.png"), QSize(), QIcon::Normal, QIcon::Off);
        modeIcon.addFile(QStringLiteral(":/Icons/Proposals/2DMode_32.png"), QSize(), QIcon::Normal, QIcon::On);
        displayModeButton->setIcon(modeIcon);
        displayModeButton->setCheckable(true);
        displayModeButton->setChecked(false);
        for (QToolButton* button : {addProposalButton, removeProposalButton, mergeProposalsButton, displayModeButton}) {
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            horizontalLayout->addWidget(button);
        }
        gridLayout->addLayout(horizontalLayout, 0, 2);

        line = new QFrame(panel);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        gridLayout->addWidget(line, 1, 0, 1, 3);

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        selectAllButton = new QPushButton(panel);
        selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
        horizontalLayout_3->addWidget(selectAllButton);
        filterButton = new QPushButton(panel);
        filterButton->setObjectName(QStringLiteral("filterButton"));
        horizontalLayout_3->addWidget(filterButton);
        horizontalLayout_3->addItem(new QSpacerItem(15, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
        addToTreeBox = new QCheckBox(panel);
        addToTreeBox->setObjectName(QStringLiteral("addToTreeBox"));
        horizontalLayout_3->addWidget(addToTreeBox);
        gridLayout->addLayout(horizontalLayout_3, 2, 0, 1, 3);

        treeWidget = new QTreeWidget(panel);
        treeWidget->setObjectName(QStringLiteral("treeWidget"));
        treeWidget->setColumnCount(2);
        treeWidget->setRootIsDecorated(true);
        treeWidget->header()->setDefaultSectionSize(150);
        // Starting from the tree's own font keeps its family and size and changes only the weight.
        // It is applied to column 0, so the quantities stay in the normal weight.
        QFont bold = treeWidget->font();
        bold.setWeight(75);
        for (int i = 0; i < TypeItemCount; ++i) {
            // Constructing an item with the tree as parent appends it at the top level, so item i
            // ends up at index i. retranslateUi relies on this to find the row for each text.
            auto* item = new QTreeWidgetItem(treeWidget);
            item->setFont(0, bold);
            item->setIcon(0, QIcon(QLatin1String(TypeIcon(i))));
        }
        gridLayout->addWidget(treeWidget, 3, 0, 1, 3);

        horizontalLayout_4 = new QHBoxLayout();
        horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
        expandAllButton = CommandButton(panel, "expandAllButton", ":/Icons/Common/expand_all_32.png");
        expandAllButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        horizontalLayout_4->addWidget(expandAllButton);
        collapseAllButton = CommandButton(panel, "collapseAllButton", ":/Icons/Common/collapse_all_32.png");
        collapseAllButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        horizontalLayout_4->addWidget(collapseAllButton);
        horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayout_4, 4, 0, 1, 3);

        // This must come last, since it dereferences the widgets and the tree items created above.
        retranslateUi(panel);
    }

    // Can be called again after a language change, as it sets texts only and creates nothing. It
    // needs a finished setupUi, and it overwrites tooltips that were changed in the meantime.
    void retranslateUi(QWidget* panel)
    {
        // The form is not a QObject and has no tr() of its own, so this lambda supplies the
        // context. Text without a translation comes back unchanged.
        auto tr = [](const char* text) { return QCoreApplication::translate("ProposalDialog", text); };
        panel->setWindowTitle(tr("Proposals"));
        proposalsComboBox->setToolTip(tr("Switch active proposal"));
        proposalsComboBox->setWhatsThis(tr("Please select the active proposal"));
        const std::pair<QToolButton*, const char*> commands[] = {
            {addProposalButton, QT_TRANSLATE_NOOP("ProposalDialog", "Add new proposal")},
            {removeProposalButton, QT_TRANSLATE_NOOP("ProposalDialog", "Remove current proposal")},
            {mergeProposalsButton, QT_TRANSLATE_NOOP("ProposalDialog", "Merge proposals")},
            {displayModeButton, QT_TRANSLATE_NOOP("ProposalDialog", "Toggle 2D/3D sketch display")},
        };
        for (const auto& [button, text] : commands) {
            button->setToolTip(tr(text));
            button->setWhatsThis(tr(text));
            // These buttons are set to show text under the icon, but the text is empty, so the
            // tooltip is what names the command.
            button->setText(QString());
        }
        selectAllButton->setText(tr("Select All"));
        selectAllButton->setToolTip(tr("Selects all features of the current proposal"));
        filterButton->setText(tr("Filter Selection"));
        filterButton->setToolTip(
            tr("Filters the current selection set to select features which belong to the current proposal"));
        addToTreeBox->setText(tr("Add to Model Explorer"));
        addToTreeBox->setToolTip(tr("Adds selected features to the model explorer tree"));
        treeWidget->headerItem()->setText(0, tr("Type"));
        treeWidget->headerItem()->setText(1, tr("Quantity"));
        // The class-type items must still be the first ten top-level items in their original
        // order; sorting the tree or inserting an item before them would put the texts on the
        // wrong rows.
        for (int i = 0; i < TypeItemCount; ++i)
            treeWidget->topLevelItem(i)->setText(0, tr(TypeText(i)));
        // The icon-only style set in setupUi keeps this text from being drawn on the button.
        expandAllButton->setText(tr("Expand All"));
        expandAllButton->setToolTip(tr("Expand All"));
        collapseAllButton->setText(tr("Collapse All"));
        collapseAllButton->setToolTip(tr("Collapse All"));
    }
};

} // namespace zyl
