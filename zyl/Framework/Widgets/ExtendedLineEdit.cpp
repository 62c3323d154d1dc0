/*
 * Places tool buttons inside a line edit, and gives an editable combo box the same ability by
 * handing each call on to its own line edit. A map finds the button of an action and a vector
 * keeps the order of registration; both hold the same buttons. refresh() reads the vector, places
 * the visible buttons from the edge inwards and pads the text by their total width. Registering,
 * removing or hiding a button does not lay out again by itself; positions and padding follow at
 * the next refresh().
 */
#include "Widgets/ExtendedLineEdit.h"

#include <QAction>
#include <QMap>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QVector>

namespace zyl {

namespace {

// An auto-raised tool button that never draws a menu indicator, also when
// its action carries a menu.
class ZylToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The flag is cleared in this local option only, so the button keeps its menu and just the
        // drawing changes.
        option.features &= ~QStyleOptionToolButton::HasMenu;
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
    }
};

} // namespace

struct ExtendedLineEdit::Private {
    EButtonPosition position = Right;
    QMap<QAction*, QToolButton*> buttons;
    QVector<QToolButton*> order;
};

ExtendedLineEdit::ExtendedLineEdit(QWidget* parent) : QLineEdit(parent), d(new Private) {}

// The buttons are children of the field, so Qt deletes them; only the two containers go here.
ExtendedLineEdit::~ExtendedLineEdit()
{
    delete d;
}

QToolButton* ExtendedLineEdit::registerButton(QAction* action)
{
    const auto found = d->buttons.constFind(action);
    if (found != d->buttons.constEnd())
        return found.value();
    auto* button = new ZylToolButton(this);
    button->setDefaultAction(action);
    button->setCursor(Qt::ArrowCursor);
    button->setAutoRaise(true);
    d->buttons.insert(action, button);
    d->order.append(button);
    return button;
}

void ExtendedLineEdit::unregisterButton(QAction* action)
{
    const auto found = d->buttons.find(action);
    if (found == d->buttons.end())
        return;
    QToolButton* button = found.value();
    // Both containers must forget the button before it is deleted, or refresh() would use a dead
    // pointer.
    d->buttons.erase(found);
    d->order.removeOne(button);
    delete button;
}

void ExtendedLineEdit::setButtonVisible(QAction* action, bool visible)
{
    const auto found = d->buttons.constFind(action);
    if (found != d->buttons.constEnd())
        found.value()->setVisible(visible);
}

void ExtendedLineEdit::clearButtons()
{
    while (!d->buttons.isEmpty())
        unregisterButton(d->buttons.firstKey());
}

ExtendedLineEdit::EButtonPosition ExtendedLineEdit::buttonPosition() const
{
    return d->position;
}

void ExtendedLineEdit::setButtonPosition(EButtonPosition position)
{
    d->position = position;
    refresh();
}

void ExtendedLineEdit::refresh()
{
    const QRect r = rect();
    const int height = r.height();
    const int y = r.top();
    int x = d->position == Right ? r.right() : r.left();
    int total = 0;
    // Goes from the newest button to the oldest. With the right edge at x 199 and two buttons of
    // adjusted width 30, each takes 20: the newer lands at 179, the older at 159, and the text
    // padding becomes 40.
    for (int i = d->order.size() - 1; i >= 0; --i) {
        QToolButton* button = d->order.at(i);
        // isVisible() is also false while the field itself is hidden, which is why showEvent() has
        // to lay out again.
        if (!button->isVisible())
            continue;
        button->adjustSize();
        const int width = button->width() - 10;
        if (d->position == Right)
            x -= width;
        button->resize(width, height);
        button->move(x, y);
        total += width;
        if (d->position == Left)
            x += width;
    }
    setStyleSheet(d->position == Left ? QStringLiteral("QLineEdit { padding: 1px 1px 1px %1px; }").arg(total)
                                      : QStringLiteral("QLineEdit { padding: 1px %1px 1px 1px; }").arg(total));
}

void ExtendedLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    refresh();
}

void ExtendedLineEdit::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    refresh();
}

ExtendedComboBox::ExtendedComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // The combo box takes ownership in setLineEdit() and deletes the line edit that setEditable()
    // made; m_lineEdit stays valid as long as this one is kept.
    m_lineEdit = new ExtendedLineEdit;
    setLineEdit(m_lineEdit);
}

ExtendedComboBox::~ExtendedComboBox() = default;

ExtendedLineEdit::EButtonPosition ExtendedComboBox::buttonPosition() const
{
    return m_lineEdit->buttonPosition();
}

void ExtendedComboBox::setButtonPosition(ExtendedLineEdit::EButtonPosition position)
{
    m_lineEdit->setButtonPosition(position);
}

QToolButton* ExtendedComboBox::registerButton(QAction* action)
{
    return m_lineEdit->registerButton(action);
}

void ExtendedComboBox::setButtonVisible(QAction* action, bool visible)
{
    m_lineEdit->setButtonVisible(action, visible);
}

void ExtendedComboBox::unregisterButton(QAction* action)
{
    m_lineEdit->unregisterButton(action);
}

void ExtendedComboBox::clearButtons()
{
    m_lineEdit->clearButtons();
}

} // namespace zyl
