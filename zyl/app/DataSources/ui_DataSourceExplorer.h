/*
 * Builds the dock's content from top to bottom in setupUi, with two private helpers for the parts
 * that repeat: toolButton for the flat icon buttons and detailRow for the label and field pairs.
 * The focus chain is set once the widgets exist, and retranslateUi then adds the texts. The form
 * brings no behaviour of its own: combo box entries, tree headers and items, and signal
 * connections are left to the code using it. The pointers are valid only after setupUi, and the
 * widgets are deleted by their Qt parents.
 */
#pragma once

// The data sources dock's form: the grouping and status filter row, the
// row of operation buttons, the tree, the expand/collapse row with the
// details switch, and the read-only details of the selection. Texts are
// translated in the context "DataSourceExplorer". Every object is a child
// of the widget.

#include "Widgets/ExtendedLineEdit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

class Ui_DataSourceExplorer {
public:
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout;
    QLabel* labelGroupBy;
    QComboBox* comboGroupBy;
    QLabel* labelShow;
    QComboBox* comboShowStatus;
    QHBoxLayout* horizontalLayout_2;
    QToolButton* btnAddFileDataSource;
    QToolButton* btnAddDbDataSource;
    QFrame* line;
    QToolButton* btnConfigureDs;
    QToolButton* btnRefreshDs;
    QToolButton* btnRemoveDs;
    QToolButton* btnReconnect;
    QToolButton* btnBaseLayerManagement;
    QToolButton* btnDeleteDsFeatures;
    QToolButton* btnSelectDsFeatures;
    QTreeWidget* treeDataSources;
    QHBoxLayout* horizontalLayout_3;
    QToolButton* btnExpandAll;
    QToolButton* btnCollapseAll;
    QPushButton* btnShowHideDetails;
    QGroupBox* groupDataSourceDetails;
    QGridLayout* gridLayout;
    QLabel* labelName;
    zyl::ExtendedLineEdit* editName;
    QLabel* labelDescription;
    zyl::ExtendedLineEdit* editDescription;
    QLabel* labelSourceType;
    zyl::ExtendedLineEdit* editSourceType;
    QLabel* labelConnectionString;
    zyl::ExtendedLineEdit* editConnectionString;
    QLabel* labelCoordSys;
    zyl::ExtendedLineEdit* editCoordSys;
    QLabel* labelDateLoaded;
    zyl::ExtendedLineEdit* editDateLoaded;

    // The order of steps matters in two places: the details group and its grid must exist before
    // detailRow is called, and the tab order can be set only between widgets already created.
    void setupUi(QWidget* widget)
    {
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("DataSourceExplorer"));
        widget->resize(505, 733);
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        labelGroupBy = new QLabel(widget);
        labelGroupBy->setObjectName(QStringLiteral("labelGroupBy"));
        horizontalLayout->addWidget(labelGroupBy);
        comboGroupBy = new QComboBox(widget);
        comboGroupBy->setObjectName(QStringLiteral("comboGroupBy"));
        horizontalLayout->addWidget(comboGroupBy);
        labelShow = new QLabel(widget);
        labelShow->setObjectName(QStringLiteral("labelShow"));
        horizontalLayout->addWidget(labelShow);
        comboShowStatus = new QComboBox(widget);
        comboShowStatus->setObjectName(QStringLiteral("comboShowStatus"));
        horizontalLayout->addWidget(comboShowStatus);
        // Takes the spare width, so the two filters stay together at the left.
        horizontalLayout->addStretch();
        verticalLayout->addLayout(horizontalLayout);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        btnAddFileDataSource = toolButton(widget, "btnAddFileDataSource");
        btnAddFileDataSource->setIcon(QIcon(QStringLiteral(":/Icons/Common/AddFiles_32.png")));
        // Splits the button in two: a click on the main part acts as a normal click, while the
        // arrow opens a menu. The menu itself is not set in the form.
        btnAddFileDataSource->setPopupMode(QToolButton::MenuButtonPopup);
        horizontalLayout_2->addWidget(btnAddFileDataSource);
        btnAddDbDataSource = toolButton(widget, "btnAddDbDataSource");
        btnAddDbDataSource->setIcon(QIcon(QStringLiteral(":/Icons/Common/db_connect_32.png")));
        horizontalLayout_2->addWidget(btnAddDbDataSource);
        line = new QFrame(widget);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        horizontalLayout_2->addWidget(line);
        // From here on the buttons are only named and placed. The two add buttons above are the
        // ones that get an icon, a tooltip and a text in this form.
        btnConfigureDs = toolButton(widget, "btnConfigureDs");
        horizontalLayout_2->addWidget(btnConfigureDs);
        btnRefreshDs = toolButton(widget, "btnRefreshDs");
        horizontalLayout_2->addWidget(btnRefreshDs);
        btnRemoveDs = toolButton(widget, "btnRemoveDs");
        horizontalLayout_2->addWidget(btnRemoveDs);
        btnReconnect = toolButton(widget, "btnReconnect");
        horizontalLayout_2->addWidget(btnReconnect);
        btnBaseLayerManagement = toolButton(widget, "btnBaseLayerManagement");
        horizontalLayout_2->addWidget(btnBaseLayerManagement);
        // Pushes the two buttons that follow, which concern features and not the data sources
        // themselves, to the right edge.
        horizontalLayout_2->addStretch();
        btnDeleteDsFeatures = toolButton(widget, "btnDeleteDsFeatures");
        horizontalLayout_2->addWidget(btnDeleteDsFeatures);
        btnSelectDsFeatures = toolButton(widget, "btnSelectDsFeatures");
        horizontalLayout_2->addWidget(btnSelectDsFeatures);
        verticalLayout->addLayout(horizontalLayout_2);

        treeDataSources = new QTreeWidget(widget);
        treeDataSources->setObjectName(QStringLiteral("treeDataSources"));
        treeDataSources->setColumnCount(4);
        // With sorting on, an item moves to its sorted place as soon as it is inserted or its text
        // changes. Code that fills the tree should not count on row numbers meanwhile, or should
        // switch sorting off until it is done.
        treeDataSources->setSortingEnabled(true);
        verticalLayout->addWidget(treeDataSources);

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        btnExpandAll = toolButton(widget, "btnExpandAll");
        horizontalLayout_3->addWidget(btnExpandAll);
        btnCollapseAll = toolButton(widget, "btnCollapseAll");
        horizontalLayout_3->addWidget(btnCollapseAll);
        // Keeps expand and collapse at the left and the details switch at the right.
        horizontalLayout_3->addStretch();
        btnShowHideDetails = new QPushButton(widget);
        btnShowHideDetails->setObjectName(QStringLiteral("btnShowHideDetails"));
        horizontalLayout_3->addWidget(btnShowHideDetails);
        verticalLayout->addLayout(horizontalLayout_3);

        // The labels and fields of the details are children of this box, so hiding the box hides
        // them all.
        groupDataSourceDetails = new QGroupBox(widget);
        groupDataSourceDetails->setObjectName(QStringLiteral("groupDataSourceDetails"));
        gridLayout = new QGridLayout(groupDataSourceDetails);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        // The first argument is the grid row. The member pointers are passed by reference and are
        // set by the call, so they cannot be used before it.
        detailRow(0, "labelName", labelName, "editName", editName);
        detailRow(1, "labelDescription", labelDescription, "editDescription", editDescription);
        detailRow(2, "labelSourceType", labelSourceType, "editSourceType", editSourceType);
        detailRow(3, "labelConnectionString", labelConnectionString, "editConnectionString", editConnectionString);
        detailRow(4, "labelCoordSys", labelCoordSys, "editCoordSys", editCoordSys);
        detailRow(5, "labelDateLoaded", labelDateLoaded, "editDateLoaded", editDateLoaded);
        verticalLayout->addWidget(groupDataSourceDetails);

        // Each call puts the second widget right behind the first, so the calls form one chain and
        // must stay in this sequence. The chain differs from the order on screen: after refresh
        // come select, delete and remove, and from the tree the focus goes to the detail fields
        // before the switch that hides them. The reconnect, base layer, expand and collapse
        // buttons are not part of it.
        QWidget::setTabOrder(comboGroupBy, comboShowStatus);
        QWidget::setTabOrder(comboShowStatus, btnAddFileDataSource);
        QWidget::setTabOrder(btnAddFileDataSource, btnAddDbDataSource);
        QWidget::setTabOrder(btnAddDbDataSource, btnConfigureDs);
        QWidget::setTabOrder(btnConfigureDs, btnRefreshDs);
        QWidget::setTabOrder(btnRefreshDs, btnSelectDsFeatures);
        QWidget::setTabOrder(btnSelectDsFeatures, btnDeleteDsFeatures);
        QWidget::setTabOrder(btnDeleteDsFeatures, btnRemoveDs);
        QWidget::setTabOrder(btnRemoveDs, treeDataSources);
        QWidget::setTabOrder(treeDataSources, editName);
        QWidget::setTabOrder(editName, editDescription);
        QWidget::setTabOrder(editDescription, editSourceType);
        QWidget::setTabOrder(editSourceType, editConnectionString);
        QWidget::setTabOrder(editConnectionString, editCoordSys);
        QWidget::setTabOrder(editCoordSys, editDateLoaded);
        QWidget::setTabOrder(editDateLoaded, btnShowHideDetails);

        // Comes last because it sets texts on widgets from all the rows above.
        retranslateUi(widget);
    }

    // Can be called again after a change of language. It leaves the contents of the tree, the
    // combo boxes and the detail fields untouched.
    void retranslateUi(QWidget* widget)
    {
        widget->setWindowTitle(tr("Data Source Explorer"));
        labelGroupBy->setText(tr("Group by:"));
        comboGroupBy->setToolTip(tr("Filter the list of data sources below"));
        labelShow->setText(tr("Show:"));
        btnAddFileDataSource->setToolTip(tr("Add file data source"));
        btnAddFileDataSource->setText(tr("Add File"));
        btnAddDbDataSource->setToolTip(tr("Add database data source"));
        btnAddDbDataSource->setText(tr("Connect Database"));
        // Assumes that the details are visible, as they are after setupUi. If this runs again
        // while they are hidden, the caller has to set the matching text afterwards.
        btnShowHideDetails->setText(tr("Hide Details"));
        groupDataSourceDetails->setTitle(tr("Data Source Details"));
        labelName->setText(tr("Name:"));
        labelDescription->setText(tr("Description:"));
        labelSourceType->setText(tr("Source type:"));
        labelConnectionString->setText(tr("Connection string:"));
        labelCoordSys->setText(tr("Coordinate system:"));
        labelDateLoaded->setText(tr("Date loaded:"));
    }

private:
    // The class is not a QObject and so inherits no tr of its own; this one fixes the context for
    // the texts of the form.
    static QString tr(const char* text) { return QCoreApplication::translate("DataSourceExplorer", text); }

    // Gives the operation buttons one common look. The parent owns the result, and the caller
    // still has to add it to a layout. The object name is what findChild and style sheets go by.
    static QToolButton* toolButton(QWidget* parent, const char* name)
    {
        auto* button = new QToolButton(parent);
        button->setObjectName(QLatin1String(name));
        button->setAutoRaise(true);
        // Just the icon is drawn, so the tooltip is what tells the user the purpose of a button.
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(24, 24));
        return button;
    }

    // Adds one line of the details grid, the label in column 0 and the field in column 1. For
    // example, row 2 sets labelSourceType and editSourceType and places them in the third line.
    // The pointers are references because the members are still unset here; passed by value, they
    // would stay so.
    void detailRow(int row, const char* labelObject, QLabel*& label, const char* editObject,
                   zyl::ExtendedLineEdit*& edit)
    {
        label = new QLabel(groupDataSourceDetails);
        label->setObjectName(QLatin1String(labelObject));
        gridLayout->addWidget(label, row, 0);
        edit = new zyl::ExtendedLineEdit(groupDataSourceDetails);
        edit->setObjectName(QLatin1String(editObject));
        // The user cannot change the text but can still focus the field, select the text and copy
        // it, for instance a long connection string.
        edit->setReadOnly(true);
        gridLayout->addWidget(edit, row, 1);
    }
};
