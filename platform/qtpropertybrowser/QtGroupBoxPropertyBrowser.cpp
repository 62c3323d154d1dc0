/*
 * Turns browser items into labels, editors and group boxes placed in nested grids. The map from
 * item to ItemWidgets is the shared state: itemInserted fills an entry, itemRemoved takes it out,
 * and the layout code skips items without one. Rows are never patched in place; relayout empties
 * one grid and numbers it again from the browser's own item order. Group boxes of properties with
 * a value come and go with their sub-properties, which makes the enclosing grid be laid out again
 * too.
 */
#include "QtGroupBoxPropertyBrowser.h"

#include "QtProperty.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The widgets of one item. A heading has only a group box; a property with
// a value has a name label and an editor (or a value label), and a group
// box while it has sub-properties.
struct ItemWidgets {
    QLabel* label = nullptr;
    // Becomes null by itself when the editor is deleted elsewhere, so it is tested before use and
    // deleting it later does no harm.
    QPointer<QWidget> editor;
    QLabel* valueLabel = nullptr;
    QGroupBox* group = nullptr;
    QGridLayout* groupLayout = nullptr;
};

} // namespace

struct QtGroupBoxPropertyBrowser::Private {
    explicit Private(QtGroupBoxPropertyBrowser* browser) : q(browser) {}

    // The widget and layout that hold the item's sub-properties (or the
    // top-level items for null); a property with a value gets its group box
    // on first need.
    QWidget* childContainer(QtBrowserItem* parent);
    QGridLayout* childLayout(QtBrowserItem* parent);
    // Rebuilds the grid that holds the parent's children. `leaving` is an item to pass over
    // because it can still be listed among its siblings while it is being removed.
    void relayout(QtBrowserItem* parent, QtBrowserItem* leaving);
    void update(QtBrowserItem* item);

    // The browser that owns this struct; a plain back pointer.
    QtGroupBoxPropertyBrowser* q;
    QWidget* main = nullptr;
    QGridLayout* mainLayout = nullptr;
    QHash<QtBrowserItem*, ItemWidgets> widgets;
};

QWidget* QtGroupBoxPropertyBrowser::Private::childContainer(QtBrowserItem* parent)
{
    if (!parent)
        return main;
    childLayout(parent);
    return widgets[parent].group;
}

QGridLayout* QtGroupBoxPropertyBrowser::Private::childLayout(QtBrowserItem* parent)
{
    if (!parent)
        return mainLayout;
    ItemWidgets& parentWidgets = widgets[parent];
    if (!parentWidgets.group) {
        parentWidgets.group = new QGroupBox(parent->property()->propertyName(), childContainer(parent->parent()));
        parentWidgets.groupLayout = new QGridLayout(parentWidgets.group);
        parentWidgets.groupLayout->setColumnStretch(1, 1);
        // The enclosing grid is numbered again so that the new box gets a row directly below its
        // property's own row.
        relayout(parent->parent(), nullptr);
        parentWidgets.group->show();
    }
    return parentWidgets.groupLayout;
}

void QtGroupBoxPropertyBrowser::Private::relayout(QtBrowserItem* parent, QtBrowserItem* leaving)
{
    // Without a group box there is no grid, and so nothing to place.
    QGridLayout* layout = parent ? widgets[parent].groupLayout : mainLayout;
    if (!layout)
        return;
    // takeAt hands over the layout item only; deleting it leaves the widget alive, ready to be
    // added again below.
    while (QLayoutItem* layoutItem = layout->takeAt(0))
        delete layoutItem;
    const QList<QtBrowserItem*> children = parent ? parent->children() : q->topLevelItems();
    int row = 0;
    for (QtBrowserItem* child : children) {
        // Testing with contains first also keeps the lookup below from adding an empty entry.
        if (child == leaving || !widgets.contains(child))
            continue;
        const ItemWidgets& childWidgets = widgets[child];
        if (childWidgets.label) {
            layout->addWidget(childWidgets.label, row, 0);
            QWidget* value = childWidgets.editor ? childWidgets.editor.data() : childWidgets.valueLabel;
            if (value)
                layout->addWidget(value, row, 1);
            ++row;
        }
        // A child with both a label and a box uses two rows: if its label is in row 0, its box
        // spans both columns of row 1 and the next child starts at row 2.
        if (childWidgets.group) {
            layout->addWidget(childWidgets.group, row, 0, 1, 2);
            ++row;
        }
    }
}

void QtGroupBoxPropertyBrowser::Private::update(QtBrowserItem* item)
{
    auto it = widgets.find(item);
    if (it == widgets.end())
        return;
    QtProperty* property = item->property();
    const bool enabled = property->isEnabled();
    if (it->label) {
        it->label->setText(property->propertyName());
        it->label->setToolTip(property->toolTip());
        it->label->setEnabled(enabled);
    }
    if (it->valueLabel) {
        it->valueLabel->setText(property->valueText());
        it->valueLabel->setEnabled(enabled);
    }
    // Only the enabled state is passed on here; the editor's displayed value is not touched.
    if (it->editor)
        it->editor->setEnabled(enabled);
    if (it->group) {
        it->group->setTitle(property->propertyName());
        it->group->setEnabled(enabled);
    }
}

QtGroupBoxPropertyBrowser::QtGroupBoxPropertyBrowser(QWidget* parent)
    : QtAbstractPropertyBrowser(parent)
    , d(std::make_unique<Private>(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->main = new QWidget(this);
    d->mainLayout = new QGridLayout(d->main);
    d->mainLayout->setContentsMargins(0, 0, 0, 0);
    d->mainLayout->setColumnStretch(1, 1);
    layout->addWidget(d->main);
    // The stretch takes up the spare height, which keeps the form at the top.
    layout->addStretch(1);
}

QtGroupBoxPropertyBrowser::~QtGroupBoxPropertyBrowser()
{
    // Editors and labels go while this browser is still whole.
    delete d->main;
    d->main = nullptr;
    // The entries hold plain pointers to widgets that went with the main widget, so they must not
    // outlive it.
    d->widgets.clear();
}

// The preceding sibling is ignored, since relayout reads the order from the browser. Asking for
// the container first makes the parent's group box exist before anything is created inside it.
void QtGroupBoxPropertyBrowser::itemInserted(QtBrowserItem* item, QtBrowserItem*)
{
    QtBrowserItem* parent = item->parent();
    QWidget* container = d->childContainer(parent);
    QtProperty* property = item->property();
    ItemWidgets created;
    if (property->hasValue()) {
        created.label = new QLabel(property->propertyName(), container);
        created.editor = createEditor(property, container);
        if (!created.editor)
            created.valueLabel = new QLabel(property->valueText(), container);
    } else {
        created.group = new QGroupBox(property->propertyName(), container);
        created.groupLayout = new QGridLayout(created.group);
        created.groupLayout->setColumnStretch(1, 1);
    }
    // The entry has to be in the map before relayout, which would otherwise skip the item.
    d->widgets.insert(item, created);
    d->relayout(parent, nullptr);
    for (QWidget* widget : {static_cast<QWidget*>(created.label), created.editor.data(),
                            static_cast<QWidget*>(created.valueLabel), static_cast<QWidget*>(created.group)}) {
        // Qt keeps a child widget hidden when it is added to a parent that is already visible, so
        // each one is shown explicitly.
        if (widget)
            widget->show();
    }
    // Applies the tool tip and enabled state, which the construction above leaves out.
    d->update(item);
}

void QtGroupBoxPropertyBrowser::itemRemoved(QtBrowserItem* item)
{
    auto it = d->widgets.find(item);
    if (it == d->widgets.end())
        return;
    // Copied because erasing the entry would lose the pointers still needed for the deletions
    // below.
    const ItemWidgets removed = it.value();
    d->widgets.erase(it);
    QtBrowserItem* parent = item->parent();
    d->relayout(parent, item);
    delete removed.label;
    delete removed.editor.data();
    delete removed.valueLabel;
    delete removed.group;
    // A property with a value keeps a group box only while it has
    // sub-properties.
    if (parent && parent->property()->hasValue() && parent->children().size() <= 1) {
        auto parentIt = d->widgets.find(parent);
        if (parentIt != d->widgets.end() && parentIt->group) {
            // The entry forgets the box before the outer grid is rebuilt, so relayout cannot place
            // it again. The count test above allows one child because the departing item may still
            // be in the list.
            QGroupBox* group = parentIt->group;
            parentIt->group = nullptr;
            parentIt->groupLayout = nullptr;
            d->relayout(parent->parent(), nullptr);
            delete group;
        }
    }
}

void QtGroupBoxPropertyBrowser::itemChanged(QtBrowserItem* item)
{
    d->update(item);
}
