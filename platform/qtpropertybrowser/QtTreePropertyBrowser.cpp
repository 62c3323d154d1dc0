#include "QtTreePropertyBrowser.h"

#include "QtProperty.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

struct QtTreePropertyBrowser::Private {
    class Tree;
    class Delegate;

    explicit Private(QtTreePropertyBrowser* browser);

    QWidget* createEditor(const QModelIndex& index, QWidget* parent);
    void editorReleased(QWidget* editor);
    void focusChanged(QWidget* now);
    bool startEditing(QTreeWidgetItem* item);
    void update(QTreeWidgetItem* treeItem, QtBrowserItem* item);
    QtBrowserItem* browserItem(QTreeWidgetItem* treeItem) const { return treeToItem.value(treeItem); }

    QtTreePropertyBrowser* q;
    Tree* tree = nullptr;
    Delegate* delegate = nullptr;
    QHash<QtBrowserItem*, QTreeWidgetItem*> itemToTree;
    QHash<QTreeWidgetItem*, QtBrowserItem*> treeToItem;
    // Rows the user folded: they stay folded when sub-properties arrive.
    QSet<QTreeWidgetItem*> collapsedByUser;
    ResizeMode resizeMode = Stretch;
    bool markWithoutValue = false;
    // The open editor and its row; cleared when the view lets go of it.
    QPointer<QWidget> editor;
    QTreeWidgetItem* editedItem = nullptr;
    QMetaObject::Connection focusConnection;
    bool syncingCurrent = false;
};

// The tree view: starts editing on a click into a value cell and on the
// edit keys.
class QtTreePropertyBrowser::Private::Tree : public QTreeWidget {
public:
    Tree(Private* d, QWidget* parent) : QTreeWidget(parent), m_d(d) {}

    QTreeWidgetItem* itemOf(const QModelIndex& index) const { return itemFromIndex(index); }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QTreeWidget::mousePressEvent(event);
        QTreeWidgetItem* item = QTreeWidget::itemAt(event->pos());
        if (item && event->button() == Qt::LeftButton && header()->logicalIndexAt(event->pos().x()) == 1)
            m_d->startEditing(item);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_F2:
            if (currentItem() && !isEditing() && m_d->startEditing(currentItem())) {
                event->accept();
                return;
            }
            break;
        default: break;
        }
        QTreeWidget::keyPressEvent(event);
    }

private:
    Private* m_d;
};

// Asks the browser for editors of the value column. Editors write into
// their managers as the user edits, so there is no data to move between
// editor and model here.
class QtTreePropertyBrowser::Private::Delegate : public QStyledItemDelegate {
public:
    Delegate(Private* d, QObject* parent) : QStyledItemDelegate(parent), m_d(d) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return m_d->createEditor(index, parent);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        m_d->editorReleased(editor);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Room for an editor's frame.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() + 6);
        return size;
    }

    // Ends editing as the view does for Return.
    void finish(QWidget* editor)
    {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

private:
    Private* m_d;
};

QtTreePropertyBrowser::Private::Private(QtTreePropertyBrowser* browser) : q(browser) {}

QWidget* QtTreePropertyBrowser::Private::createEditor(const QModelIndex& index, QWidget* parent)
{
    if (index.column() != 1)
        return nullptr;
    QtBrowserItem* item = browserItem(tree->itemOf(index));
    if (!item)
        return nullptr;
    QtProperty* property = item->property();
    if (!property->isEnabled() || !property->hasValue())
        return nullptr;
    QWidget* created = q->createEditor(property, parent);
    if (!created)
        return nullptr;
    created->setAutoFillBackground(true);
    editor = created;
    editedItem = tree->itemOf(index);
    return created;
}

void QtTreePropertyBrowser::Private::editorReleased(QWidget* released)
{
    if (released != editor)
        return;
    editor = nullptr;
    editedItem = nullptr;
}

void QtTreePropertyBrowser::Private::focusChanged(QWidget* now)
{
    // A window losing the focus (now is null) keeps the editor open; focus
    // moving to anything outside the editor (a composite editor's inner
    // widgets and popups count as inside) ends editing.
    if (!editor || !now)
        return;
    for (QWidget* widget = now; widget; widget = widget->parentWidget()) {
        if (widget == editor)
            return;
    }
    delegate->finish(editor);
}

bool QtTreePropertyBrowser::Private::startEditing(QTreeWidgetItem* item)
{
    if (editor && editedItem == item)
        return true;
    QtBrowserItem* browserItemOf = browserItem(item);
    if (!browserItemOf || !browserItemOf->property()->isEnabled() || !browserItemOf->property()->hasValue())
        return false;
    tree->setCurrentItem(item, 1);
    tree->editItem(item, 1);
    return editor && editedItem == item;
}

void QtTreePropertyBrowser::Private::update(QTreeWidgetItem* treeItem, QtBrowserItem* item)
{
    QtProperty* property = item->property();
    const bool hasValue = property->hasValue();
    treeItem->setText(0, property->propertyName());
    treeItem->setToolTip(0, property->toolTip().isEmpty() ? property->propertyName() : property->toolTip());
    const QString text = hasValue ? property->valueText() : QString();
    treeItem->setText(1, text);
    treeItem->setToolTip(1, text);
    treeItem->setIcon(1, hasValue ? property->valueIcon() : QIcon());
    QFont font = treeItem->font(0);
    font.setBold(property->isModified());
    treeItem->setFont(0, font);
    Qt::ItemFlags flags = Qt::ItemIsSelectable;
    if (property->isEnabled())
        flags |= Qt::ItemIsEnabled | Qt::ItemIsEditable;
    treeItem->setFlags(flags);
    const bool marked = markWithoutValue && !hasValue;
    const QBrush brush = marked ? QBrush(q->palette().color(QPalette::Button).darker(112)) : QBrush();
    treeItem->setBackground(0, brush);
    treeItem->setBackground(1, brush);
    treeItem->setFirstColumnSpanned(marked);
}

QtTreePropertyBrowser::QtTreePropertyBrowser(QWidget* parent)
    : QtAbstractPropertyBrowser(parent)
    , d(std::make_unique<Private>(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->tree = new Private::Tree(d.get(), this);
    d->delegate = new Private::Delegate(d.get(), d->tree);
    d->tree->setItemDelegate(d->delegate);
    d->tree->setColumnCount(2);
    d->tree->setHeaderLabels({tr("Property"), tr("Value")});
    d->tree->setSelectionMode(QAbstractItemView::SingleSelection);
    d->tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->tree->setAlternatingRowColors(true);
    d->tree->header()->setSectionsMovable(false);
    d->tree->header()->setStretchLastSection(true);
    layout->addWidget(d->tree);
    setFocusProxy(d->tree);
    setResizeMode(Stretch);

    connect(d->tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (d->syncingCurrent)
            return;
        d->syncingCurrent = true;
        setCurrentItem(d->browserItem(current));
        d->syncingCurrent = false;
    });
    connect(this, &QtAbstractPropertyBrowser::currentItemChanged, this, [this](QtBrowserItem* item) {
        if (d->syncingCurrent)
            return;
        d->syncingCurrent = true;
        d->tree->setCurrentItem(d->itemToTree.value(item));
        d->syncingCurrent = false;
    });
    connect(d->tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* treeItem) {
        d->collapsedByUser.insert(treeItem);
        if (QtBrowserItem* item = d->browserItem(treeItem))
            emit collapsed(item);
    });
    connect(d->tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* treeItem) {
        d->collapsedByUser.remove(treeItem);
        if (QtBrowserItem* item = d->browserItem(treeItem))
            emit expanded(item);
    });
    d->focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { d->focusChanged(now); });
}

QtTreePropertyBrowser::~QtTreePropertyBrowser()
{
    // The tree and its editor go while this browser is still whole.
    disconnect(d->focusConnection);
    delete d->tree;
    d->tree = nullptr;
    d->itemToTree.clear();
    d->treeToItem.clear();
}

int QtTreePropertyBrowser::indentation() const
{
    return d->tree->indentation();
}

void QtTreePropertyBrowser::setIndentation(int pixels)
{
    d->tree->setIndentation(pixels);
}

bool QtTreePropertyBrowser::rootIsDecorated() const
{
    return d->tree->rootIsDecorated();
}

void QtTreePropertyBrowser::setRootIsDecorated(bool decorated)
{
    d->tree->setRootIsDecorated(decorated);
}

bool QtTreePropertyBrowser::isHeaderVisible() const
{
    return !d->tree->isHeaderHidden();
}

void QtTreePropertyBrowser::setHeaderVisible(bool visible)
{
    d->tree->setHeaderHidden(!visible);
}

bool QtTreePropertyBrowser::alternatingRowColors() const
{
    return d->tree->alternatingRowColors();
}

void QtTreePropertyBrowser::setAlternatingRowColors(bool enabled)
{
    d->tree->setAlternatingRowColors(enabled);
}

QtTreePropertyBrowser::ResizeMode QtTreePropertyBrowser::resizeMode() const
{
    return d->resizeMode;
}

void QtTreePropertyBrowser::setResizeMode(ResizeMode mode)
{
    d->resizeMode = mode;
    QHeaderView::ResizeMode headerMode = QHeaderView::Stretch;
    switch (mode) {
    case Interactive: headerMode = QHeaderView::Interactive; break;
    case Fixed: headerMode = QHeaderView::Fixed; break;
    case ResizeToContents: headerMode = QHeaderView::ResizeToContents; break;
    case Stretch: headerMode = QHeaderView::Stretch; break;
    }
    d->tree->header()->setSectionResizeMode(headerMode);
}

int QtTreePropertyBrowser::splitterPosition() const
{
    return d->tree->header()->sectionSize(0);
}

void QtTreePropertyBrowser::setSplitterPosition(int position)
{
    d->tree->header()->resizeSection(0, position);
}

bool QtTreePropertyBrowser::propertiesWithoutValueMarked() const
{
    return d->markWithoutValue;
}

void QtTreePropertyBrowser::setPropertiesWithoutValueMarked(bool mark)
{
    if (d->markWithoutValue == mark)
        return;
    d->markWithoutValue = mark;
    for (auto it = d->itemToTree.constBegin(); it != d->itemToTree.constEnd(); ++it)
        d->update(it.value(), it.key());
}

bool QtTreePropertyBrowser::isExpanded(QtBrowserItem* item) const
{
    QTreeWidgetItem* treeItem = d->itemToTree.value(item);
    return treeItem && treeItem->isExpanded();
}

void QtTreePropertyBrowser::setExpanded(QtBrowserItem* item, bool expanded)
{
    if (QTreeWidgetItem* treeItem = d->itemToTree.value(item))
        treeItem->setExpanded(expanded);
}

void QtTreePropertyBrowser::editItem(QtBrowserItem* item)
{
    if (QTreeWidgetItem* treeItem = d->itemToTree.value(item))
        d->startEditing(treeItem);
}

void QtTreePropertyBrowser::itemInserted(QtBrowserItem* item, QtBrowserItem* afterItem)
{
    auto* treeItem = new QTreeWidgetItem;
    d->itemToTree.insert(item, treeItem);
    d->treeToItem.insert(treeItem, item);
    QTreeWidgetItem* afterTree = d->itemToTree.value(afterItem);
    if (QTreeWidgetItem* parentTree = d->itemToTree.value(item->parent())) {
        parentTree->insertChild(afterTree ? parentTree->indexOfChild(afterTree) + 1 : 0, treeItem);
        if (!d->collapsedByUser.contains(parentTree))
            parentTree->setExpanded(true);
    } else {
        d->tree->insertTopLevelItem(afterTree ? d->tree->indexOfTopLevelItem(afterTree) + 1 : 0, treeItem);
    }
    d->update(treeItem, item);
}

void QtTreePropertyBrowser::itemRemoved(QtBrowserItem* item)
{
    QTreeWidgetItem* treeItem = d->itemToTree.take(item);
    if (!treeItem)
        return;
    d->treeToItem.remove(treeItem);
    d->collapsedByUser.remove(treeItem);
    // The view closes an editor open on the row as the row goes.
    delete treeItem;
}

void QtTreePropertyBrowser::itemChanged(QtBrowserItem* item)
{
    if (QTreeWidgetItem* treeItem = d->itemToTree.value(item))
        d->update(treeItem, item);
}
