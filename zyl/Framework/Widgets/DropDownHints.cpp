/*
 * Supplies the pieces of a drop-down for dotted names: completion over a two-level tree, a button
 * that remembers its last action, and the painting of nested rows. The completer turns names into
 * parent and child rows, and its split and join overrides translate between typed text and that
 * tree. The button restores its caption whenever Qt may have replaced it with an action's text.
 * The delegate paints child rows itself and leaves top-level rows to the standard painting.
 */
#include "Widgets/DropDownHints.h"

#include "FrameworkConstants.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>

#include <mutex>

namespace zyl {

VexaPropCompleter::VexaPropCompleter(QObject* parent) : QCompleter(parent) {}

VexaPropCompleter::VexaPropCompleter(const QStringList& names, QObject* parent) : QCompleter(parent)
{
    setCompletionMode(QCompleter::PopupCompletion);
    setCaseSensitivity(Qt::CaseInsensitive);
    setCompletions(names);
}

VexaPropCompleter::~VexaPropCompleter() = default;

// Groups names by their first part: "Roof.Height" and "Roof.Color" give one row "Roof" with two
// children. The lookup matches exactly, so case matters here although the completion ignores it.
void VexaPropCompleter::setCompletions(const QStringList& names)
{
    // The completer must be the parent: setModel deletes the previous model only if the completer
    // owns it.
    auto* model = new QStandardItemModel(this);
    for (const QString& name : names) {
        if (name.contains(QLatin1Char('.'))) {
            const QStringList parts = name.split(QLatin1Char('.'));
            auto* attribute = new QStandardItem(parts.at(1));
            const QList<QStandardItem*> classes = model->findItems(parts.at(0), Qt::MatchExactly, 0);
            if (!classes.isEmpty()) {
                classes.first()->appendRow(attribute);
            } else {
                auto* item = new QStandardItem(parts.at(0));
                item->appendRow(attribute);
                model->appendRow(item);
            }
        } else {
            model->appendRow(new QStandardItem(name));
        }
    }
    // Sorts the children under each row as well as the top level.
    model->sort(0, Qt::AscendingOrder);
    setModel(model);
}

void VexaPropCompleter::clearCompletions()
{
    setModel(new QStandardItemModel(this));
}

// Walks from the chosen row up to the root, prepending each level, so "Height" under "Roof" gives
// "Roof.Height".
QString VexaPropCompleter::pathFromIndex(const QModelIndex& index) const
{
    QStringList parts;
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        parts.prepend(i.data(completionRole()).toString());
    return parts.join(QLatin1Char('.'));
}

// Gives one part per tree level: "Roof.He" matches "Roof" first, then "He" among its children.
// "Roof." ends in an empty part, which matches all of them.
QStringList VexaPropCompleter::splitPath(const QString& path) const
{
    return path.split(QLatin1Char('.'));
}

DropDownToolButton::DropDownToolButton(const QString& text, QWidget* parent) : QToolButton(parent), m_caption(text)
{
    setAutoRaise(true);
    setPopupMode(QToolButton::MenuButtonPopup);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumWidth(50);
    setText(m_caption);
    setStyleSheet(QString::fromLatin1(WidgetTexts::DropDownMenuStyle));
    connect(this, &QToolButton::triggered, this, &DropDownToolButton::onActionTriggered);
}

DropDownToolButton::~DropDownToolButton() = default;

void DropDownToolButton::onActionTriggered(QAction* action)
{
    // This copies the action's text onto the button, so the caption has to be set afterwards.
    setDefaultAction(action);
    setText(m_caption);
}

void DropDownToolButton::actionEvent(QActionEvent* event)
{
    QToolButton::actionEvent(event);
    if (event->type() == QEvent::ActionAdded && !defaultAction())
        setDefaultAction(event->action());
    // The base class may also reapply the default action's text when that action changes, so this
    // runs after every action event.
    setText(m_caption);
}

const QPolygon& DropDownHintDelegate::arrow()
{
    static QPolygon triangle;
    static std::once_flag filled;
    std::call_once(filled, [] { triangle << QPoint(0, 0) << QPoint(7, 0) << QPoint(4, 4) << QPoint(0, 0); });
    return triangle;
}

DropDownHintDelegate::DropDownHintDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    arrow();
}

DropDownHintDelegate::~DropDownHintDelegate() = default;

void DropDownHintDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    if (!index.parent().isValid() || !opt.rect.isValid() || !style) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect rect = opt.rect;
    const QRect box = rect.adjusted(1, 2, -1, -2);
    bool highlighted = false;
    painter->save();
    if (opt.state & QStyle::State_HasFocus) {
        painter->setPen(Qt::NoPen);
        painter->fillRect(box, opt.palette.highlight());
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        highlighted = true;
    } else if (opt.state & QStyle::State_MouseOver) {
        painter->fillRect(box, opt.palette.highlight());
        highlighted = true;
    }
    painter->restore();

    // The y coordinate is the text's baseline, not its top.
    const QPoint textOrigin(rect.x() + 8, rect.y() + 13);
    // For a row at (0, 0) of 100 by 20 pixels, the arrow starts at (89, 8) and the text is clipped
    // after x = 85.
    const QPoint arrowOrigin(rect.right() - 10, rect.top() + (rect.height() - 4) / 2);
    painter->save();
    QRect clip = rect;
    clip.setRight(arrowOrigin.x() - 4);
    painter->setClipRect(clip);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(opt.palette.color(highlighted ? QPalette::HighlightedText : QPalette::WindowText));
    painter->setBrush(Qt::NoBrush);
    painter->drawText(textOrigin, index.data(Qt::DisplayRole).toString());
    // Widens the clip again, since the text's clip would hide the arrow.
    painter->setClipRect(rect);
    painter->setPen(Qt::NoPen);
    painter->setBrush(opt.palette.windowText());
    painter->translate(arrowOrigin);
    painter->drawPolygon(arrow(), Qt::OddEvenFill);
    painter->restore();
}

} // namespace zyl
