#pragma once

#include "pvframework_export.h"

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QWidget>

class QAbstractItemModel;
class QAction;
class QToolBar;
class QToolButton;

namespace zyl {

// A breadcrumb bar over an item model: a root button and one button per
// item on the path from the top level down to the current item. A button
// whose item has children carries a menu of them (only those whose
// include role is not false, when an include role is set). The bar reports
// the user's navigation through itemChanged and never changes the model;
// it does not watch the model, so its owner calls setModel or setItem again
// after the model's structure changed. GUI thread only.
class PVFRAMEWORK_EXPORT AddressBar : public QWidget {
    Q_OBJECT
public:
    explicit AddressBar(QWidget* parent = nullptr);
    ~AddressBar() override;

    void setModel(QAbstractItemModel* model, int displayRole);
    QAbstractItemModel* model() const { return m_model; }
    int displayRole() const { return m_displayRole; }
    int includeRole() const { return m_includeRole; }
    QModelIndex item() const { return m_item; }
    void setDisplayRole(int role);
    // -1: every child is listed.
    void setIncludeRole(int role);
    // Makes index the current item (invalid: the root); no signal.
    void setItem(const QModelIndex& index);
    // The current item and its ancestors, top level first; empty at the root.
    QList<QModelIndex> itemPath() const;

    // The path buttons in path order (tests and style sheets).
    QList<QToolButton*> pathButtons() const;
    QToolButton* rootButton() const { return m_rootButton; }

Q_SIGNALS:
    void itemChanged(const QModelIndex& index);

protected Q_SLOTS:
    void rootButtonClicked();
    void clickedButton();
    void actionTriggered(QAction* action);
    void overflowButtonClicked();

protected:
    void resetWidgets();
    void populateWidgets();

private:
    QAbstractItemModel* m_model = nullptr; // not owned
    int m_displayRole = Qt::DisplayRole;
    int m_includeRole = -1;
    QModelIndex m_item;
    QMap<QToolButton*, QAction*> m_buttons;
    QMap<QAction*, QModelIndex> m_items;
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_rootButton = nullptr;
    QList<QObject*> m_menus; // children of the bar, made anew per rebuild
};

} // namespace zyl
