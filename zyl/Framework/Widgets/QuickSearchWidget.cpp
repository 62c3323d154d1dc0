#include "Widgets/QuickSearchWidget.h"

#include "Widgets/DropDownHints.h"
#include "ZylApplication.h"
#include "ZylView.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QMap>
#include <QToolButton>
#include <QToolTip>

namespace zyl {

BalloonTextEvent::BalloonTextEvent(const QString& text, const QPoint& pos, const QPoint& globalPos, bool takeFocus)
    : QHelpEvent(static_cast<QEvent::Type>(EventType), pos, globalPos)
    , m_text(text)
    , m_takeFocus(takeFocus)
{
    QEvent::registerEventType(EventType);
}

struct QuickSearchWidget::Private {
    VexaPropCompleter* completer = nullptr;
    QMap<QString, QStringList> completions;
    QActionGroup* searchTypes = nullptr;
};

QuickSearchWidget::QuickSearchWidget(QWidget* parent) : LineEditButton(parent), d(new Private)
{
    init();
}

QuickSearchWidget::QuickSearchWidget(const QString& contents, QWidget* parent)
    : LineEditButton(contents, parent)
    , d(new Private)
{
    init();
}

QuickSearchWidget::~QuickSearchWidget()
{
    delete d;
}

void QuickSearchWidget::init()
{
    setMinimumWidth(150);
    setFocusPolicy(Qt::StrongFocus);
    setButtonIcon(QIcon(QStringLiteral(":/Icons/MainMenu/search_16.png")));
    d->completer = new VexaPropCompleter(this);
    setCompleter(d->completer);
    d->searchTypes = new QActionGroup(this);
    d->searchTypes->setExclusive(true);
    updateToolTip();
    connect(this, &QLineEdit::textChanged, this, &QuickSearchWidget::textChanged);
    connect(this, &QLineEdit::returnPressed, this, qOverload<>(&QuickSearchWidget::search));
    connect(button(), &QToolButton::clicked, this, qOverload<>(&QuickSearchWidget::search));
    connect(d->searchTypes, &QActionGroup::triggered, this, &QuickSearchWidget::triggeredSearchType);
}

VexaPropCompleter* QuickSearchWidget::propCompleter() const
{
    return d->completer;
}

QAction* QuickSearchWidget::getSearchTypeAction(const QString& type) const
{
    for (QAction* action : d->searchTypes->actions()) {
        if (QString::compare(action->text(), type, Qt::CaseInsensitive) == 0)
            return action;
    }
    return nullptr;
}

bool QuickSearchWidget::addSearchType(const QString& type)
{
    if (getSearchTypeAction(type))
        return false;
    auto* action = new QAction(type, this);
    action->setCheckable(true);
    addAction(action);
    d->searchTypes->addAction(action);
    return true;
}

bool QuickSearchWidget::addSearchType(const QString& type, const QIcon& icon)
{
    if (!addSearchType(type))
        return false;
    getSearchTypeAction(type)->setIcon(icon);
    return true;
}

void QuickSearchWidget::removeSearchType(const QString& type)
{
    QAction* action = getSearchTypeAction(type);
    if (!action)
        return;
    d->searchTypes->removeAction(action);
    removeAction(action);
}

bool QuickSearchWidget::hasSearchType(const QString& type) const
{
    return getSearchTypeAction(type) != nullptr;
}

QStringList QuickSearchWidget::searchTypes() const
{
    QStringList types;
    for (QAction* action : d->searchTypes->actions())
        types << action->text();
    return types;
}

QString QuickSearchWidget::activeSearchType() const
{
    QAction* checked = d->searchTypes->checkedAction();
    return checked ? checked->text() : QString();
}

bool QuickSearchWidget::setActiveSearchType(const QString& type)
{
    if (!type.isEmpty()) {
        QAction* action = getSearchTypeAction(type);
        if (!action)
            return false;
        action->setChecked(true);
    }
    activateCompletions(type);
    updateToolTip();
    update();
    emit searchTypeChanged(type);
    return true;
}

void QuickSearchWidget::activateCompletions(const QString& type)
{
    const auto found = d->completions.constFind(type);
    if (getSearchTypeAction(type) && found != d->completions.constEnd())
        d->completer->setCompletions(found.value());
    else
        d->completer->setCompletions(QStringList());
}

void QuickSearchWidget::addCompletions(const QString& type, const QStringList& completions)
{
    if (!getSearchTypeAction(type))
        return;
    d->completions[type] += completions;
    if (type == activeSearchType())
        activateCompletions(type);
}

void QuickSearchWidget::clearCompletions(const QString& type)
{
    const auto found = d->completions.find(type);
    if (found != d->completions.end())
        found.value().clear();
}

void QuickSearchWidget::search()
{
    const QString text = this->text();
    emit search(text, activeSearchType());
    // With a text, the user goes on in the view that shows the result.
    if (text.isEmpty())
        return;
    if (ZylApplication* app = ZylApplication::Instance())
        if (ZylView* view = app->ActiveDocumentView())
            view->setFocus(Qt::OtherFocusReason);
}

void QuickSearchWidget::triggeredSearchType(QAction* pAction)
{
    setActiveSearchType(pAction->text());
}

void QuickSearchWidget::textChanged(QString)
{
    updateToolTip();
}

void QuickSearchWidget::updateToolTip()
{
    const QString type = activeSearchType();
    button()->setToolTip(type.isEmpty() ? tr("Search") : tr("Search %1").arg(type));
}

void QuickSearchWidget::showBalloonTip(const QString& text, bool takeFocus)
{
    QCoreApplication::postEvent(this, new BalloonTextEvent(text, pos(), QCursor::pos(), takeFocus));
}

bool QuickSearchWidget::event(QEvent* e)
{
    if (e->type() == BalloonTextEvent::EventType) {
        auto* balloon = static_cast<BalloonTextEvent*>(e);
        if (balloon->takeFocus())
            setFocus(Qt::OtherFocusReason);
        QToolTip::hideText();
        // Next to the field: its own position within its parent, taken to
        // the screen.
        const QPoint at = parentWidget() ? parentWidget()->mapToGlobal(balloon->pos()) : mapToGlobal(QPoint());
        QToolTip::showText(at, balloon->text());
        return true;
    }
    return LineEditButton::event(e);
}

} // namespace zyl
