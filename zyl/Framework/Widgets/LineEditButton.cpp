/*
 * Places one tool button in or beside a line edit and makes room for it. Most changes go through
 * setButtonPosition(): it measures the button, sets padding or margins, rebuilds the style sheet
 * and then moves the button, so a new radius or action just calls it again with the current
 * position. A resize only moves the button. The button shows only if both the position and a
 * separate visibility flag allow it.
 */
#include "Widgets/LineEditButton.h"

#include <QActionEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace zyl {

struct LineEditButton::Private {
    int roundedCornerRadius = 0;
    QToolButton* button = nullptr;
    ButtonPosition position = None;
    bool buttonVisible = true;
    // Base contents margins, to which the outside positions add the button's width.
    int left = 0, top = 0, right = 0, bottom = 0;
};

LineEditButton::LineEditButton(QWidget* parent) : QLineEdit(parent), d(new Private)
{
    init();
}

LineEditButton::LineEditButton(const QString& contents, QWidget* parent) : QLineEdit(contents, parent), d(new Private)
{
    init();
}

LineEditButton::~LineEditButton()
{
    delete d;
}

void LineEditButton::init()
{
    d->button = new QToolButton(this);
    d->button->setCursor(Qt::ArrowCursor);
    d->button->setAutoRaise(true);
    d->button->setPopupMode(QToolButton::MenuButtonPopup);
    d->button->getContentsMargins(&d->left, &d->top, &d->right, &d->bottom);
    setButtonPosition(RightInside);
    connect(d->button, &QToolButton::clicked, this, &LineEditButton::buttonClicked);
}

int LineEditButton::roundedCornerRadius() const
{
    return d->roundedCornerRadius;
}

void LineEditButton::setRoundedCornerRadius(int radius)
{
    // A negative radius is ignored; 0 takes the border rule out of the style sheet again.
    if (radius < 0 || radius == d->roundedCornerRadius)
        return;
    d->roundedCornerRadius = radius;
    setButtonPosition(d->position);
}

bool LineEditButton::isButtonAutoRaise() const
{
    return d->button->autoRaise();
}

void LineEditButton::setButtonAutoRaise(bool autoRaise)
{
    d->button->setAutoRaise(autoRaise);
}

QIcon LineEditButton::buttonIcon() const
{
    return d->button->icon();
}

void LineEditButton::setButtonIcon(const QIcon& icon)
{
    d->button->setIcon(icon);
}

LineEditButton::ButtonPosition LineEditButton::buttonPosition() const
{
    return d->position;
}

bool LineEditButton::isButtonVisible() const
{
    return d->buttonVisible;
}

void LineEditButton::setButtonVisible(bool visible)
{
    // The flag is kept apart from the button's own state, so that a button hidden by None comes
    // back at the next real position only if it is wanted.
    d->buttonVisible = visible;
    d->button->setVisible(visible && d->position != None);
}

void LineEditButton::setMenu(QMenu* menu)
{
    d->button->setMenu(menu);
}

QMenu* LineEditButton::menu() const
{
    return d->button->menu();
}

QToolButton* LineEditButton::button() const
{
    return d->button;
}

void LineEditButton::buttonSize(int& width, int& side) const
{
    // Until the field has been given a size, the size hint stands in for its height. With a button
    // hint 24 wide and a field 20 high, side is 20, and width is 20, or 28 when the button has
    // actions.
    const int height = testAttribute(Qt::WA_Resized) ? this->height() : sizeHint().height();
    side = std::min(d->button->sizeHint().width(), height);
    width = d->button->actions().isEmpty() ? side : side + 8;
}

void LineEditButton::setButtonPosition(ButtonPosition position)
{
    d->position = position;
    int width = 0;
    int side = 0;
    buttonSize(width, side);
    QString sheet = QStringLiteral(" QLineEdit {");
    switch (position) {
    case None: setContentsMargins(d->left, d->top, d->right, d->bottom); break;
    // With zero base margins and a width of 20, the margin is 24 and the button starts 22 left of
    // the right edge, so it lies wholly in the margin.
    case RightOutside: setContentsMargins(d->left, d->top, d->right + width + 4, d->bottom); break;
    case RightInside:
        sheet += QStringLiteral(" padding: 2px %1px 2px 2px;").arg(width);
        setContentsMargins(d->left, d->top, d->right, d->bottom);
        break;
    case LeftOutside: setContentsMargins(d->left + width + 3, d->top, d->right, d->bottom); break;
    case LeftInside:
        sheet += QStringLiteral(" padding: 2px 2px 2px %1px;").arg(width);
        setContentsMargins(d->left, d->top, d->right, d->bottom);
        break;
    }
    if (d->roundedCornerRadius > 0)
        sheet += QStringLiteral(" border: 1px solid gray; border-radius: %1px;").arg(d->roundedCornerRadius);
    sheet += QStringLiteral(" }");
    setStyleSheet(sheet);
    updateButtonGeometry(width, side);
    update();
}

void LineEditButton::updateButtonGeometry(int width, int height)
{
    if (d->position == None) {
        d->button->hide();
        return;
    }
    if (!d->buttonVisible)
        return;
    d->button->show();
    const QRect r = rect();
    switch (d->position) {
    case RightInside: d->button->setGeometry(r.right() - width - 1, r.top() + 1, width, height - 2); break;
    case RightOutside: d->button->setGeometry(r.right() - width - 2, r.top(), width, height); break;
    case LeftInside: d->button->setGeometry(r.left() + 1, r.top() + 1, width, height - 2); break;
    // Only LeftOutside gets here, since None has returned above.
    default: d->button->setGeometry(r.left() + 2, r.top(), width, height); break;
    }
}

void LineEditButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int width = 0;
    int side = 0;
    buttonSize(width, side);
    updateButtonGeometry(width, side);
}

void LineEditButton::actionEvent(QActionEvent* event)
{
    switch (event->type()) {
    case QEvent::ActionAdded: d->button->insertAction(event->before(), event->action()); break;
    case QEvent::ActionRemoved: d->button->removeAction(event->action()); break;
    default: QLineEdit::actionEvent(event); return;
    }
    // The button's width depends on whether it has actions, so the room for it is worked out
    // again. Other action events return above without a new layout.
    setButtonPosition(d->position);
}

} // namespace zyl
