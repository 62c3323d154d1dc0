/*
 * Shows the path to the current item of a tree model as a row of buttons, with a drop-down of
 * children on those that have some. Each setter that changes something discards the buttons with
 * resetWidgets and rebuilds them with populateWidgets. Clicks on path buttons and menu entries
 * meet in actionTriggered, which finds the model index in m_items, moves there and emits
 * itemChanged. Calling setItem from outside moves the bar without that signal.
 */
#include "Widgets/AddressBar.h"

#include "Log.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace zyl {

AddressBar::AddressBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AddressBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("hLayoutAddressBar"));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frameAddressBar"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    layout->addWidget(frame);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("hLayoutFrameAddressBar"));
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_rootButton = new QToolButton(frame);
    m_rootButton->setObjectName(QStringLiteral("toolButtonRootAddressBar"));
    m_rootButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_rootButton->setAutoRaise(true);
    m_rootButton->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    m_rootButton->setToolTip(tr("Display the root library"));
    connect(m_rootButton, &QToolButton::clicked, this, &AddressBar::rootButtonClicked);
    frameLayout->addWidget(m_rootButton);
    m_toolBar = new QToolBar(frame);
    m_toolBar->setMovable(false);
    frameLayout->addWidget(m_toolBar);
}

AddressBar::~AddressBar() = default;

void AddressBar::setModel(QAbstractItemModel* model, int displayRole)
{
    if (model == m_model && displayRole == m_displayRole)
        return;
    resetWidgets();
    m_model = model;
    m_displayRole = displayRole;
    // The old item belongs to the previous model, so the path starts empty. This also happens when
    // just the role differs.
    m_item = QModelIndex();
    populateWidgets();
}

void AddressBar::setDisplayRole(int role)
{
    if (role == m_displayRole)
        return;
    resetWidgets();
    m_displayRole = role;
    populateWidgets();
}

void AddressBar::setIncludeRole(int role)
{
    if (role == m_includeRole)
        return;
    resetWidgets();
    m_includeRole = role;
    populateWidgets();
}

void AddressBar::setItem(const QModelIndex& index)
{
    if (!m_model || index == m_item)
        return;
    // An invalid index is allowed and means the root; an index of another model is refused, since
    // its rows and parents mean nothing here.
    if (index.isValid() && index.model() != m_model) {
        ZYL_LOG_ERROR(L"AddressBar::setItem : Item index references different model.");
        return;
    }
    resetWidgets();
    m_item = index;
    populateWidgets();
}

// Walks from the item up through its parents and prepends each, so an item c under b under a gives
// a, b, c. The root itself is not part of the list, and at the root the list is empty.
QList<QModelIndex> AddressBar::itemPath() const
{
    QList<QModelIndex> path;
    for (QModelIndex index = m_item; index.isValid(); index = index.parent())
        path.prepend(index);
    return path;
}

QList<QToolButton*> AddressBar::pathButtons() const
{
    QList<QToolButton*> buttons;
    for (QAction* action : m_toolBar->actions())
        if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action)))
            buttons << button;
    return buttons;
}

void AddressBar::resetWidgets()
{
    // The buttons (with their actions) and the menus go later, in the event
    // loop: a rebuild may run inside a click or menu signal of one of them.
    // Out of the tool bar and hidden they are reachable no more.
    const QList<QAction*> actions = m_toolBar->actions();
    m_toolBar->clear();
    for (QAction* action : actions)
        action->deleteLater();
    for (QObject* menu : m_menus)
        menu->deleteLater();
    // The maps are emptied at once although the objects live on a little, so a late signal from an
    // old button or entry finds nothing and is ignored.
    m_menus.clear();
    m_items.clear();
    m_buttons.clear();
}

void AddressBar::populateWidgets()
{
    if (!m_model)
        return;
    for (const QModelIndex& item : itemPath()) {
        if (!item.isValid())
            break;
        const int rows = m_model->rowCount(item);
        auto* button = new QToolButton();
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::DelayedPopup);
        const QString text = m_model->data(item, m_displayRole).toString();
        button->setText(text);
        // The tool bar's action takes over the button, which is why it was created without a
        // parent and goes when the action is deleted.
        QAction* action = m_toolBar->addWidget(button);
        action->setText(text);
        m_buttons.insert(button, action);
        // Path buttons and menu entries share this map, so one slot can serve both.
        m_items.insert(action, item);
        connect(button, &QToolButton::clicked, this, &AddressBar::clickedButton);
        if (rows <= 0)
            continue;
        auto* menu = new QMenu(this);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = m_model->index(row, 0, item);
            // A role of -1 turns the filter off. Otherwise a child is left out only if its value
            // converts to bool and is false; a child with no value stays.
            if (m_includeRole != -1) {
                const QVariant include = m_model->data(child, m_includeRole);
                if (include.canConvert<bool>() && !include.toBool())
                    continue;
            }
            const QVariant decoration = m_model->data(child, Qt::DecorationRole);
            const QIcon icon = decoration.canConvert<QIcon>() ? decoration.value<QIcon>() : QIcon();
            QAction* entry = menu->addAction(icon, m_model->data(child, m_displayRole).toString());
            m_items.insert(entry, child);
        }
        // If the filter drops all children, say three of three, the button stays plain, without an
        // arrow that would open an empty menu.
        if (menu->actions().isEmpty()) {
            delete menu;
            continue;
        }
        m_menus.append(menu);
        connect(menu, &QMenu::triggered, this, &AddressBar::actionTriggered);
        button->setMenu(menu);
        // The arrow opens the menu while the rest of the button still goes to the item itself.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void AddressBar::rootButtonClicked()
{
    // The root has no entry in m_items, so it is handled apart. The signal is sent even if the bar
    // is already there and setItem did nothing.
    setItem(QModelIndex());
    Q_EMIT itemChanged(QModelIndex());
}

void AddressBar::clickedButton()
{
    // sender is set only while a signal is being delivered, so a direct call does nothing.
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button || !m_buttons.contains(button))
        return;
    actionTriggered(m_buttons.value(button));
}

void AddressBar::actionTriggered(QAction* action)
{
    if (!action || !m_items.contains(action))
        return;
    // Copied first: the rebuild empties the map.
    const QModelIndex index = m_items.value(action);
    setItem(index);
    Q_EMIT itemChanged(index);
}

void AddressBar::overflowButtonClicked() {}

} // namespace zyl
