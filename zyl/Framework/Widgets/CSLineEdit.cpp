/*
 * Keeps two texts side by side: the one shown, which may be a half-typed search, and m_accepted,
 * the last one taken over. Typing, the picker, the recent menu and setText each have their own way
 * in, and those that succeed update m_accepted and emit coordSysChanged, while cancelled or
 * refused input goes back through restoreAccepted. Texts the field sets itself pass through
 * showText, whose m_ownText flag keeps the textChanged handler from taking them for a caller's
 * setText. Validity depends on the picker's settings for arbitrary and geographic systems, so the
 * picker is asked even while hidden.
 */
#include "Widgets/CSLineEdit.h"

#include "FrameworkConstants.h"
#include "SRSCoordSys.h"
#include "Widgets/CSPickerWidget.h"
#include "ZylApplication.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

namespace zyl {

namespace {

constexpr int RecentShown = 4;

// Surrounding blanks are ignored, and an empty text gives null without a lookup. Callers must test
// the result for null.
std::shared_ptr<SRSCoordSys> SystemOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return nullptr;
    return SRSCoordSys::Create(trimmed.toStdWString());
}

} // namespace

CSLineEdit::CSLineEdit(QWidget* parent) : LineEditButton(parent)
{
    init();
}

CSLineEdit::CSLineEdit(const QString& contents, QWidget* parent) : LineEditButton(contents, parent)
{
    init();
    // The base class set the text before init connected textChanged, so the handler never saw it.
    // Without this line the first paintEvent would put back an empty text.
    m_accepted = contents;
}

CSLineEdit::~CSLineEdit() = default;

void CSLineEdit::init()
{
    setMinimumWidth(150);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setButtonIcon(QIcon(QStringLiteral(":/Icons/Common/Globe24x24.png")));
    setToolTip(tr("Choose coordinate system"));
    m_picker = new CSPickerWidget(this, true);
    m_recent = new QMenu(this);
    setMenu(m_recent);

    connect(this, &QLineEdit::textEdited, this, &CSLineEdit::editCode);
    connect(this, &QLineEdit::editingFinished, this, &CSLineEdit::onEditingFinished);
    connect(button(), &QToolButton::clicked, this, &CSLineEdit::toggleCSPicker);
    connect(m_picker, qOverload<const QString&>(&CSPickerWidget::accepted), this, &CSLineEdit::updateCS);
    connect(m_picker, &QDialog::rejected, this, &CSLineEdit::abortCSPicker);
    connect(m_recent, &QMenu::triggered, this, &CSLineEdit::setRecentlyUsedCS);
    connect(m_recent, &QMenu::aboutToShow, this, &CSLineEdit::updateRecentlyUsedCS);
    // A text set from code (not typed, not the field's own) is taken over.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // setText clears the line edit's modified flag and typing sets it, which tells the two
        // apart here.
        if (!m_ownText && !isModified())
            textSetFromCode(text);
    });
}

std::shared_ptr<SRSCoordSys> CSLineEdit::coordSys() const
{
    return SystemOf(text());
}

void CSLineEdit::setCoordSys(const std::shared_ptr<SRSCoordSys>& cs)
{
    m_accepted = cs ? QString::fromStdWString(cs->GetCode()) : QString();
    showText(m_accepted);
    // Remembered so that a later setText naming the same system is not announced as a change.
    m_lastAnnounced = namedCode();
}

QString CSLineEdit::coordSysWkt() const
{
    const std::shared_ptr<SRSCoordSys> cs = coordSys();
    return cs ? QString::fromStdWString(cs->GetWkt()) : QString();
}

void CSLineEdit::setCoordSysWkt(const QString& wkt)
{
    // Cleared first, so a text that names no system empties the field instead of keeping the old
    // code.
    m_accepted.clear();
    if (!wkt.isEmpty())
        if (const std::shared_ptr<SRSCoordSys> cs = SystemOf(wkt))
            m_accepted = QString::fromStdWString(cs->GetCode());
    showText(m_accepted);
    m_lastAnnounced = namedCode();
}

bool CSLineEdit::isValidText(const QString& text) const
{
    const std::shared_ptr<SRSCoordSys> cs = SystemOf(text);
    if (!cs)
        return false;
    if (!m_picker->showArbitraryCS() && cs->IsArbitrary())
        return false;
    if (!m_picker->showGeographicCS() && cs->IsGeographic())
        return false;
    return true;
}

bool CSLineEdit::isValidCoordSys() const
{
    return isValidText(text());
}

void CSLineEdit::showArbitraryCS(bool show)
{
    m_picker->showArbitraryCS(show);
}

void CSLineEdit::showGeographicCS(bool show)
{
    m_picker->showGeographicCS(show);
}

// Reduces what is shown to the system's own code, so that two spellings of one system, such as
// "LL84" with and without blanks around it, compare as equal.
QString CSLineEdit::namedCode() const
{
    const std::shared_ptr<SRSCoordSys> cs = coordSys();
    return cs ? QString::fromStdWString(cs->GetCode()) : QString();
}

void CSLineEdit::showText(const QString& text)
{
    // setText emits textChanged before it returns. The former flag is put back, not false, so that
    // a nested call does not end the protection of the outer one.
    const bool own = m_ownText;
    m_ownText = true;
    setText(text);
    m_ownText = own;
}

void CSLineEdit::restoreAccepted()
{
    showText(m_accepted);
}

void CSLineEdit::textSetFromCode(const QString& text)
{
    // Taken over before any check, even if it names no system. The signal depends on the code
    // alone: going from "LL84" to an unknown text changes it to empty and is announced.
    m_accepted = text;
    const QString code = namedCode();
    if (code == m_lastAnnounced)
        return;
    m_lastAnnounced = code;
    emit coordSysChanged();
}

void CSLineEdit::editCode(const QString& text)
{
    if (!isValidText(text)) {
        // m_accepted stays untouched here, so leaving the field or pressing Escape can still bring
        // the old code back.
        showCSPicker();
        return;
    }
    m_accepted = text;
    m_lastAnnounced = namedCode();
    emit coordSysChanged();
    m_picker->hide();
}

void CSLineEdit::showCSPicker()
{
    if (m_picker->isHidden()) {
        const QRect screen = QApplication::desktop()->screenGeometry(QApplication::desktop()->screenNumber(this));
        const QPoint bottomLeft = mapToGlobal(rect().bottomLeft());
        const QPoint topRight = mapToGlobal(rect().topRight());
        const int width = m_picker->width();
        const int height = m_picker->height();
        QPoint at = bottomLeft;
        const int below = screen.height() - bottomLeft.y();
        if (below < height && below < topRight.y())
            at.setY(topRight.y() - height);
        // Keeps the picker on the screen sideways: with a right edge of 1919, a field at 1700 and
        // a width of 400, only 219 remain, so it moves to 1519.
        if (bottomLeft.x() < screen.left())
            at.setX(screen.left());
        else if (screen.right() - bottomLeft.x() < width)
            at.setX(screen.right() - width);
        m_picker->move(at);
        m_picker->show();
    }
    // Runs for an open picker too, which is how further typing narrows its list.
    m_picker->setFilter(text());
    if (isValidCoordSys())
        m_picker->setCurrentCS(text());
}

void CSLineEdit::toggleCSPicker()
{
    if (m_picker->isHidden()) {
        showCSPicker();
        // Only the shown text is emptied, to offer the whole list; m_accepted keeps the code for a
        // cancel. It must follow showCSPicker, which filters by the text shown.
        showText(QString());
        m_picker->setFilter(QString());
        m_picker->activateWindow();
        if (QWidget* proxy = m_picker->focusProxy())
            proxy->setFocus();
        return;
    }
    m_picker->hide();
    const QString code = m_picker->currentCS();
    updateCS(code);
    if (!code.isEmpty())
        m_picker->addRecentlyUsedCS(code);
}

void CSLineEdit::updateCS(const QString& code)
{
    // Shown before the check because isValidCoordSys reads the field's text. A refused code is
    // replaced by the accepted one without a signal; an empty code is accepted and clears the
    // field.
    showText(code);
    if (!code.isEmpty() && !isValidCoordSys()) {
        restoreAccepted();
        return;
    }
    m_accepted = code;
    m_lastAnnounced = namedCode();
    emit coordSysChanged();
}

void CSLineEdit::abortCSPicker()
{
    if (m_picker->isVisible())
        m_picker->hide();
    restoreAccepted();
}

void CSLineEdit::onEditingFinished()
{
    // Stores the system's own code, not the typed spelling.
    if (const std::shared_ptr<SRSCoordSys> cs = coordSys())
        m_picker->addRecentlyUsedCS(QString::fromStdWString(cs->GetCode()));
}

void CSLineEdit::updateRecentlyUsedCS()
{
    ZylApplication* app = ZylApplication::Instance();
    const QStringList recent =
        app ? app->GetMRUStringList(QString::fromLatin1(MruListNames::CoordinateSystems)) : QStringList();
    m_recent->clear();
    // The limit counts entries looked at, not entries added, so skipped ones leave the menu
    // shorter than four.
    for (int i = 0; i < recent.size() && i < RecentShown; ++i) {
        const std::shared_ptr<SRSCoordSys> cs = SystemOf(recent.at(i));
        if (!cs || (cs->IsArbitrary() && !m_picker->showArbitraryCS()) ||
            (cs->IsGeographic() && !m_picker->showGeographicCS()))
            continue;
        // The menu is the parent, so the clear() of the next opening deletes the action.
        m_recent->addAction(new QAction(recent.at(i), m_recent));
    }
}

void CSLineEdit::setRecentlyUsedCS(QAction* action)
{
    m_picker->addRecentlyUsedCS(action->text());
    updateCS(action->text());
}

void CSLineEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape and Return are consumed only while the picker is open; otherwise they go on to
        // the base class.
        if (m_picker->isVisible()) {
            m_picker->hide();
            restoreAccepted();
            return;
        }
        break;
    case Qt::Key_Return:
        if (m_picker->isVisible()) {
            m_picker->hide();
            updateCS(text());
            return;
        }
        break;
    case Qt::Key_Down:
        if (m_picker->isHidden())
            showCSPicker();
        m_picker->activateWindow();
        if (QWidget* proxy = m_picker->focusProxy())
            proxy->setFocus();
        break;
    default: break;
    }
    LineEditButton::keyPressEvent(event);
}

void CSLineEdit::focusOutEvent(QFocusEvent* event)
{
    QWidget* focused = QApplication::focusWidget();
    // Focus moving to a direct child of the picker is part of choosing; without this test,
    // entering the picker would close it.
    if (!(focused && focused->parentWidget() == m_picker))
        abortCSPicker();
    LineEditButton::focusOutEvent(event);
}

void CSLineEdit::paintEvent(QPaintEvent* event)
{
    const QPoint global = mapToGlobal(pos());
    // The picker is a separate window and does not follow the field, so a move or resize closes
    // it. The first paint comes through here as well, since m_lastRect starts out null, which is
    // why m_accepted must already match any text set from code.
    if (global != m_lastGlobalPos || rect() != m_lastRect) {
        m_lastGlobalPos = global;
        m_lastRect = rect();
        if (m_picker->isVisible())
            m_picker->hide();
        restoreAccepted();
    }
    LineEditButton::paintEvent(event);
}

} // namespace zyl
