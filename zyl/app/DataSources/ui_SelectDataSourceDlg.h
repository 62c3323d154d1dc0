/*
 * Builds a dialog around a tree, with a button row above and below it, and hands the controls to
 * the dialog's code through public pointers. setupUi creates the three parts from top to bottom,
 * sets the tab order and calls retranslateUi, which relies on the pointers setupUi has set. The
 * tree is left empty and no button is connected, so filling it, expanding it and enabling OK are
 * the caller's work.
 */
#pragma once

// The "Choose Data Sources" dialog's form: the include/exclude row, the tree
// of the connected sources with their configurations, and the row of the
// expand/collapse buttons with OK and Cancel. Texts are translated in the
// context "SelectDataSourceDlg". Every object is a child of the dialog.

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

class Ui_SelectDataSourceDlg {
public:
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout_2;
    QPushButton* pbIncludeAll;
    QPushButton* pbExcludeAll;
    QTreeWidget* treeDataSources;
    QHBoxLayout* horizontalLayout;
    QToolButton* btnExpandAll;
    QToolButton* btnCollapseAll;
    QPushButton* pbOk;
    QPushButton* pbCancel;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("SelectDataSourceDlg"));
        dialog->resize(500, 570);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        // Created without a parent, since the dialog already has verticalLayout as its layout;
        // addLayout below takes this one over.
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        pbIncludeAll = new QPushButton(dialog);
        pbIncludeAll->setObjectName(QStringLiteral("pbIncludeAll"));
        horizontalLayout_2->addWidget(pbIncludeAll);
        pbExcludeAll = new QPushButton(dialog);
        pbExcludeAll->setObjectName(QStringLiteral("pbExcludeAll"));
        horizontalLayout_2->addWidget(pbExcludeAll);
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout_2);

        treeDataSources = new QTreeWidget(dialog);
        treeDataSources->setObjectName(QStringLiteral("treeDataSources"));
        treeDataSources->setColumnCount(1);
        treeDataSources->header()->setVisible(false);
        verticalLayout->addWidget(treeDataSources);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        btnExpandAll = toolButton(dialog, "btnExpandAll", ":/Icons/Common/expand_all_32.png");
        horizontalLayout->addWidget(btnExpandAll);
        btnCollapseAll = toolButton(dialog, "btnCollapseAll", ":/Icons/Common/collapse_all_32.png");
        horizontalLayout->addWidget(btnCollapseAll);
        // One stretch in the middle splits the row: expand and collapse stay left, OK and Cancel
        // go right.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pbOk = new QPushButton(dialog);
        pbOk->setObjectName(QStringLiteral("pbOk"));
        // Starts disabled, and no code in this class enables it.
        pbOk->setEnabled(false);
        horizontalLayout->addWidget(pbOk);
        pbCancel = new QPushButton(dialog);
        pbCancel->setObjectName(QStringLiteral("pbCancel"));
        horizontalLayout->addWidget(pbCancel);
        verticalLayout->addLayout(horizontalLayout);

        // The six calls chain seven widgets in the order in which they are seen, from Include All
        // to Cancel. A new control has to be linked in between its neighbours.
        QWidget::setTabOrder(pbIncludeAll, pbExcludeAll);
        QWidget::setTabOrder(pbExcludeAll, treeDataSources);
        QWidget::setTabOrder(treeDataSources, btnExpandAll);
        QWidget::setTabOrder(btnExpandAll, btnCollapseAll);
        QWidget::setTabOrder(btnCollapseAll, pbOk);
        QWidget::setTabOrder(pbOk, pbCancel);
        retranslateUi(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(tr("Choose Data Sources"));
        pbIncludeAll->setText(tr("Include All"));
        pbExcludeAll->setText(tr("Exclude All"));
        // These two buttons show only an icon, so the tooltip is the text that tells the user what
        // they do.
        btnExpandAll->setToolTip(tr("Expand All"));
        btnCollapseAll->setToolTip(tr("Collapse All"));
        pbOk->setText(tr("OK"));
        pbCancel->setText(tr("Cancel"));
    }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("SelectDataSourceDlg", text); }

    // Makes a flat icon button on the dialog; the caller still has to add it to a layout. The icon
    // paths passed in start with ":/", so the pictures come from the Qt resources, and a path not
    // found there gives a button without a picture rather than an error.
    static QToolButton* toolButton(QDialog* dialog, const char* name, const char* icon)
    {
        auto* button = new QToolButton(dialog);
        button->setObjectName(QLatin1String(name));
        button->setIcon(QIcon(QLatin1String(icon)));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Auto-raise draws the button's raised frame only while the mouse is over it.
        button->setAutoRaise(true);
        return button;
    }
};
