/*
 * Shows a frameless modal window with a bar for each running root task and keeps it current from a
 * timer. A tick runs updateProgress(), which takes the progress lock, drops bars whose items are
 * gone or finished, adds bars for new items and copies range, text, value and interrupt state into
 * them. Descendants of a root become rows of a tree in the bar's details area. Items can vanish
 * between two ticks, so a stored item pointer is only a lookup key until it is found again under
 * the lock. Interrupts travel the other way, from a bar's click or Escape to the item and its
 * descendants.
 */
#include "Widgets/ProgressDialogEx.h"

#include "Widgets/ProgressBarEx.h"
#include "ZylApplication.h"
#include "ZylMainWindow.h"

#include "Log.h"
#include "Progress.h"
#include "StringConvert.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMap>
#include <QMetaType>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

// Lets a QVariant hold the pointer, which is how a tree row remembers its item. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(zyl::Progress*)

namespace zyl {

namespace {

constexpr char ProgressMovie[] = ":/Icons/Common/progress_indicator_small.gif";
constexpr char DescriptionContext[] = "zyl::Progress";
// Used while the pointer is outside the window; inside it the window is fully opaque.
constexpr qreal OutsideOpacity = 0.75;
constexpr qreal CornerRadius = 10.0;

// What a held left button does. The place of the press picks the mode and a release ends it.
enum DragMode : int { DragNone = 0, DragMoving = 1, DragResizing = 2 };

// The moving marker of a descendant without a percentage: one step per
// update, back to the first after the last.
constexpr const char* MarkerSteps[] = {"##      ", "  ##    ", "    ##  ", "      ##"};

// The window's form; its object names are what style sheets and tests see.
struct ProgressDialogExForm {
    QVBoxLayout* verticalLayoutMain = nullptr;
    QHBoxLayout* horizontalLayoutTitle = nullptr;
    QLabel* labelProgressMovie = nullptr;
    QLabel* labelProgressTitle = nullptr;
    QGroupBox* groupBoxProgress = nullptr;

    void setupUi(QDialog* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ProgressDialogExClass"));
        form->resize(400, 114);
        form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        form->setMinimumSize(400, 60);
        form->setMaximumSize(600, 16777215);
        form->setWindowTitle(QCoreApplication::translate("ProgressDialogExClass", "Progress..."));

        verticalLayoutMain = new QVBoxLayout(form);
        verticalLayoutMain->setObjectName(QStringLiteral("verticalLayoutMain"));
        verticalLayoutMain->setSpacing(6);
        verticalLayoutMain->setContentsMargins(11, 11, 11, 11);
        // Holds the window at the layout's size hint, so it grows and shrinks as bars come and go
        // or details open.
        verticalLayoutMain->setSizeConstraint(QLayout::SetFixedSize);

        horizontalLayoutTitle = new QHBoxLayout;
        horizontalLayoutTitle->setObjectName(QStringLiteral("horizontalLayoutTitle"));
        horizontalLayoutTitle->setSpacing(6);
        labelProgressMovie = new QLabel(form);
        labelProgressMovie->setObjectName(QStringLiteral("labelProgressMovie"));
        labelProgressMovie->setText(QStringLiteral("ProgressMovie"));
        horizontalLayoutTitle->addWidget(labelProgressMovie);
        labelProgressTitle = new QLabel(form);
        labelProgressTitle->setObjectName(QStringLiteral("labelProgressTitle"));
        QFont font = labelProgressTitle->font();
        font.setPointSize(9);
        font.setBold(true);
        font.setWeight(75);
        labelProgressTitle->setFont(font);
        labelProgressTitle->setText(QStringLiteral("Progress Title"));
        horizontalLayoutTitle->addWidget(labelProgressTitle, 1);
        verticalLayoutMain->addLayout(horizontalLayoutTitle);

        groupBoxProgress = new QGroupBox(form);
        groupBoxProgress->setObjectName(QStringLiteral("groupBoxProgress"));
        groupBoxProgress->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        groupBoxProgress->setFlat(true);
        groupBoxProgress->setTitle(QString());
        verticalLayoutMain->addWidget(groupBoxProgress, 1);
    }
};

// The item's description serves as the lookup key for the translation; a text without a
// translation comes back unchanged.
QString TranslatedDescription(const Progress& item)
{
    const std::string text = W2A_SLOW(item.description());
    return QCoreApplication::translate(DescriptionContext, text.c_str());
}

// ProgressBarEx ranges are ints; a total beyond that range is shown scaled.
int BarScale(int64_t total)
{
    int shift = 0;
    while ((total >> shift) > INT_MAX)
        ++shift;
    return shift;
}

// The bar's maximum: 0 (a busy bar) for totals below 2.
int BarMaximum(int64_t total)
{
    return total < 2 ? 0 : int(total >> BarScale(total));
}

// Hands back the pointer without touching the item, which may be gone already. Null for a row that
// carries none.
Progress* RowItem(const QTreeWidgetItem* row)
{
    return row->data(0, Qt::UserRole).value<Progress*>();
}

} // namespace

struct ProgressDialogEx::Private {
    QTimer* timer = nullptr;
    // Keys are addresses and may outlive their items until the next update, so they are compared
    // first and dereferenced only after a match.
    QMap<Progress*, ProgressBarEx*> barsByItem;
    // The same bars as in barsByItem, newest first, as in the layout. addProgressItem() and
    // removeProgressItem() change both together.
    QList<ProgressBarEx*> bars;
    int dragMode = DragNone;
    // Distance from the window's top left corner to the pointer at the time of the press.
    QPoint dragOffset;
    QMovie* movie = nullptr;
    QVBoxLayout* itemsLayout = nullptr;
    ProgressDialogExForm* form = nullptr;
};

// With no parent given, the main window becomes the parent if the application object exists;
// otherwise the dialog has none.
ProgressDialogEx::ProgressDialogEx(const QString& title, QWidget* parent, bool show)
    : QDialog(parent ? parent
                     : (ZylApplication::Instance() ? static_cast<QWidget*>(ZylApplication::Instance()->MainWindow())
                                                   : nullptr),
              Qt::FramelessWindowHint)
    , d(new Private)
{
    qRegisterMetaType<Progress*>("zyl::Progress*");
    d->form = new ProgressDialogExForm;
    d->form->setupUi(this);

    setModal(true);
    setWindowOpacity(OutsideOpacity);
    // The resize cursor follows the pointer also without a button held.
    setMouseTracking(true);

    d->itemsLayout = new QVBoxLayout(d->form->groupBoxProgress);
    d->itemsLayout->setObjectName(QStringLiteral("layoutProgressItems"));
    d->itemsLayout->setSizeConstraint(QLayout::SetFixedSize);
    d->itemsLayout->setContentsMargins(4, 4, 4, 4);
    d->itemsLayout->setSpacing(6);
    // Stays hidden until updateProgress() has a running item to show.
    d->form->groupBoxProgress->hide();
    d->form->labelProgressTitle->setText(title);

    d->movie = new QMovie(QString::fromLatin1(ProgressMovie));
    d->form->labelProgressMovie->setMovie(d->movie);
    d->movie->start();

    // Centred on the main window, whatever the parent.
    if (ZylApplication* app = ZylApplication::Instance()) {
        if (QWidget* main = app->MainWindow()) {
            QRect frame = geometry();
            frame.moveCenter(main->geometry().center());
            setGeometry(frame);
        }
    }

    d->timer = new QTimer(this);
    d->timer->setInterval(UpdateIntervalMs);
    connect(d->timer, &QTimer::timeout, this, &ProgressDialogEx::updateProgress);
    // The timer runs while the window is hidden as well. That is how a dialog made with show set
    // to false appears by itself once a task is running.
    d->timer->start();

    if (show)
        this->show();
}

ProgressDialogEx::~ProgressDialogEx()
{
    // The label lets go of the movie before the movie is deleted. The movie and the form struct
    // have no Qt parent and need their own delete; the form's widgets are children of the dialog
    // and go with it.
    d->form->labelProgressMovie->setMovie(nullptr);
    delete d->timer;
    delete d->movie;
    delete d->form;
    delete d;
}

QString ProgressDialogEx::progressTitle() const
{
    return d->form->labelProgressTitle->text();
}

void ProgressDialogEx::setProgressTitle(const QString& title)
{
    d->form->labelProgressTitle->setText(title);
}

QString ProgressDialogEx::DetailsText(const Progress& item, const QString& current)
{
    const int64_t total = item.totalValue();
    if (total > 1) {
        // Cut, not rounded: 199 of 200 is 99.5 and shows 99, so 100 appears only when the value
        // reaches the total. The product is computed as a double, which keeps large values from
        // overflowing.
        const int percent = int(std::trunc(double(item.value()) * 100.0 / double(total)));
        return QStringLiteral("%1%").arg(percent, 8);
    }
    const int steps = int(std::size(MarkerSteps));
    // The row's present text is the only memory of the animation. "##      " leads to "  ##    ",
    // and the last step, index 3, wraps through (3 + 1) % 4 to the first. Any other text, such as
    // that of a new row or an earlier percentage, starts at the first step.
    for (int i = 0; i < steps; ++i) {
        if (current == QLatin1String(MarkerSteps[i]))
            return QString::fromLatin1(MarkerSteps[(i + 1) % steps]);
    }
    return QString::fromLatin1(MarkerSteps[0]);
}

// The lock is held for the whole pass, since items and their children are read throughout. Each
// return after this point has to unlock first. If the lock can't be had, the bars keep their last
// state until the next tick.
void ProgressDialogEx::updateProgress()
{
    if (!Progress::LockProgressInfo()) {
        ZYL_LOG_WARN(L"ProgressDialogEx::updateProgress() : Unable to lock progress info");
        return;
    }
    const Progress::Children& roots = Progress::GetRootElements();
    if (roots.empty()) {
        Progress::UnlockProgressInfo();
        return;
    }
    // keys() returns a separate list, so removeProgressItem() can erase from the map during the
    // loop.
    for (Progress* shown : d->barsByItem.keys()) {
        // A key is dereferenced only once it was found among the roots.
        if (roots.count(shown) == 0 || shown->isFinished())
            removeProgressItem(shown);
    }
    bool updated = false;
    for (Progress* item : roots) {
        if (item->isFinished())
            continue;
        if (!d->barsByItem.contains(item))
            addProgressItem(item);
        ProgressBarEx* bar = d->barsByItem.value(item);
        // A new item may take the address of one that went between two
        // updates: the bar follows the item's range and interrupt style.
        const int maximum = BarMaximum(item->totalValue());
        // setRange() also resets the bar's value, so it runs only when the maximum really differs.
        if (bar->maximum() != maximum)
            bar->setRange(0, maximum);
        updateProgressBarInterruptStyle(item, bar);
        bar->setDescription(TranslatedDescription(*item));
        auto* tree = qobject_cast<QTreeWidget*>(bar->expandedWidget());
        if (tree) {
            // Rows of vanished children go first, so addChildProgressItems() compares only with
            // rows whose items still exist.
            removeChildProgressItems(tree->invisibleRootItem(), item);
            if (!item->children().empty()) {
                addChildProgressItems(tree->invisibleRootItem(), item);
                tree->resizeColumnToContents(0);
                bar->setExpanderButtonVisible(true);
            } else {
                bar->setExpanderButtonVisible(false);
            }
        }
        // Comes after setDescription(): on the tick where the item becomes interrupted, the bar
        // takes the text just set and adds its suffix.
        bar->setInterrupted(item->isInterrupted());
        // Shifted like the maximum, so the proportion holds, and set after the range, because a
        // range change resets the value.
        bar->setValue(int(item->value() >> BarScale(item->totalValue())));
        updated = true;
    }
    Progress::UnlockProgressInfo();

    if (!updated)
        return;
    // The window is sized and shown only after the lock is released, and only if at least one item
    // is running.
    d->form->groupBoxProgress->show();
    if (!isVisible()) {
        const QSize hint = sizeHint();
        // An invalid size hint has -1 for width and height, which is raised to 0 here.
        resize(std::max(hint.width(), 0), std::max(hint.height(), 0));
        show();
    }
}

// Makes the bar fully set up but neither in the layout nor in the map; addProgressItem() does
// that. Reads the item, so the caller has to hold the progress lock.
ProgressBarEx* ProgressDialogEx::createProgressBar(Progress* item)
{
    auto* bar = new ProgressBarEx(ProgressBarEx::NoInterrupt, d->form->groupBoxProgress);
    updateProgressBarInterruptStyle(item, bar);
    bar->setRange(0, BarMaximum(item->totalValue()));
    bar->setDescription(TranslatedDescription(*item));

    auto* tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("ProgressTree"));
    tree->setColumnCount(2);
    tree->setHeaderLabels({QString(), tr("Details")});
    tree->header()->setStretchLastSection(true);
    // The bar owns the tree from here on, so deleting the bar deletes its rows too.
    bar->setExpandedWidget(tree);
    connect(bar, &ProgressBarEx::expanded, this, &ProgressDialogEx::progressExpanded);
    return bar;
}

void ProgressDialogEx::updateProgressBarInterruptStyle(Progress* item, ProgressBarEx* bar)
{
    ProgressBarEx::InterruptStyle style = ProgressBarEx::NoInterrupt;
    if (item->allowedInterrupt() == Progress::InterruptCancel)
        style = ProgressBarEx::Cancel;
    else if (item->allowedInterrupt() == Progress::InterruptStop)
        style = ProgressBarEx::Stop;
    // setInterruptStyle() rewrites the button's text and icon, so it is skipped when style and
    // visibility already match. While the window is hidden the button counts as invisible, and an
    // interruptible style is simply set again.
    if (bar->interruptStyle() != style || (style != ProgressBarEx::NoInterrupt) != bar->isInterruptButtonVisible())
        bar->setInterruptStyle(style);
}

void ProgressDialogEx::addProgressItem(Progress* item)
{
    ProgressBarEx* bar = createProgressBar(item);
    if (item->allowInterrupt())
        connect(bar, &ProgressBarEx::interrupted, this, qOverload<>(&ProgressDialogEx::progressInterrupted));
    // Index 0 puts the newest task on top, and prepend() keeps the list in the same order.
    d->itemsLayout->insertWidget(0, bar);
    d->bars.prepend(bar);
    d->barsByItem.insert(item, bar);
}

// Uses the item only as a key and never reads it, so it works for an item that no longer exists.
// An unknown item is ignored.
void ProgressDialogEx::removeProgressItem(Progress* item)
{
    auto found = d->barsByItem.find(item);
    if (found == d->barsByItem.end())
        return;
    ProgressBarEx* bar = found.value();
    // The bar leaves the map, the list and the layout before it is deleted, so none of them is
    // left with a dead pointer.
    d->barsByItem.erase(found);
    d->bars.removeAll(bar);
    d->itemsLayout->removeWidget(bar);
    delete bar;
}

// Brings the rows below one row in line with an item's children, then does the same one level
// down. Existing rows are reused, which keeps their open or closed state and their marker
// position.
void ProgressDialogEx::addChildProgressItems(QTreeWidgetItem* row, Progress* item)
{
    for (Progress* child : item->children()) {
        QTreeWidgetItem* childRow = nullptr;
        for (int i = 0; i < row->childCount() && !childRow; ++i) {
            if (RowItem(row->child(i)) == child)
                childRow = row->child(i);
        }
        if (!childRow) {
            childRow = new QTreeWidgetItem;
            childRow->setData(0, Qt::UserRole, QVariant::fromValue(child));
            row->addChild(childRow);
        }
        // The old text goes in because DetailsText() works out the next marker step from it; a new
        // row has an empty text and starts at the first.
        childRow->setText(0, DetailsText(*child, childRow->text(0)));
        childRow->setText(1, TranslatedDescription(*child));
        addChildProgressItems(childRow, child);
    }
}

void ProgressDialogEx::removeChildProgressItems(QTreeWidgetItem* row, Progress* item)
{
    const Progress::Children& children = item->children();
    // Runs backwards because taking a row out moves the later ones up. With three rows, removing
    // row 1 turns row 2 into row 1, which has been visited already.
    for (int i = row->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* childRow = row->child(i);
        Progress* child = RowItem(childRow);
        // A row's item is dereferenced only once it was found among the
        // current children.
        if (children.count(child) == 0) {
            // takeChild() only detaches the row; the delete frees it along with the rows below it.
            delete row->takeChild(i);
            continue;
        }
        removeChildProgressItems(childRow, child);
    }
}

// sender() is the bar whose button was clicked. On a direct call there is no sender, and nothing
// happens.
void ProgressDialogEx::progressInterrupted()
{
    if (auto* bar = qobject_cast<ProgressBarEx*>(sender()))
        progressInterrupted(bar);
}

void ProgressDialogEx::progressInterrupted(ProgressBarEx* bar)
{
    // Searches the map by value, since a click knows only its bar. Null means the bar has no item
    // any more.
    Progress* item = d->barsByItem.key(bar, nullptr);
    if (!item)
        return;
    if (!Progress::LockProgressInfo()) {
        ZYL_LOG_ERROR(L"ProgressDialogEx::progressInterrupted() : Unable to lock progress info");
        return;
    }
    // The bar's item may have gone since the last update.
    if (Progress::GetRootElements().count(item) != 0)
        interruptProgressItems(item);
    Progress::UnlockProgressInfo();
}

// Goes depth first, so descendants are interrupted before the item itself. The caller has to hold
// the progress lock. The bar isn't touched here; it turns to its interrupted look at the next
// update, when the item reports the state.
void ProgressDialogEx::interruptProgressItems(Progress* item)
{
    for (Progress* child : item->children())
        interruptProgressItems(child);
    item->interrupt();
}

void ProgressDialogEx::progressExpanded(bool) {}

void ProgressDialogEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), CornerRadius, CornerRadius, Qt::AbsoluteSize);
    painter.setClipPath(outline);
    // The clip as a region (the painter answers an empty region for a path
    // clip on some paint devices).
    const QRegion clip(outline.toFillPolygon().toPolygon());
    // Setting a mask makes Qt redo the window's shape, so it is done only when the outline has
    // changed, for instance after a resize.
    if (mask() != clip)
        setMask(clip);

    const QPalette& pal = palette();
    QLinearGradient gradient(0.5, 0.0, 0.5, 1.0);
    // Coordinates run from 0 to 1 over the filled shape, so the gradient goes from light at the
    // top to dark at the bottom at any window size.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0.0, pal.color(QPalette::Active, QPalette::Light));
    gradient.setColorAt(1.0, pal.color(QPalette::Active, QPalette::Dark));
    QPainterPath inner;
    // A pen 2 wide reaches 1 to each side of its path. Drawing the border 1 pixel further in keeps
    // it within the clip.
    inner.addRoundedRect(QRectF(rect().adjusted(1, 1, -1, -1)), CornerRadius, CornerRadius, Qt::AbsoluteSize);
    painter.fillPath(inner, gradient);
    painter.setPen(QPen(pal.dark(), 2));
    painter.drawPath(inner);
}

void ProgressDialogEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // A press within ResizeBandPx of the right edge picks resizing, one anywhere else moving, as
    // the window has no frame to grab.
    d->dragMode = rect().right() - event->pos().x() < ResizeBandPx ? DragResizing : DragMoving;
    d->dragOffset = event->globalPos() - frameGeometry().topLeft();
    event->accept();
}

void ProgressDialogEx::mouseMoveEvent(QMouseEvent* event)
{
    switch (d->dragMode) {
    // Keeps the grabbed point under the pointer. A press at (500, 300) on a window at (420, 280)
    // stores (80, 20); with the pointer at (510, 300) the window goes to (430, 280).
    case DragMoving: move(event->globalPos() - d->dragOffset); break;
    case DragResizing:
        resize(std::max(event->globalPos().x() - frameGeometry().left(), minimumWidth()), height());
        break;
    // No drag is running, so the cursor shows what a press here would start, using the same test
    // as mousePressEvent().
    default: setCursor(rect().right() - event->pos().x() < ResizeBandPx ? Qt::SizeHorCursor : Qt::ArrowCursor); break;
    }
}

void ProgressDialogEx::mouseReleaseEvent(QMouseEvent*)
{
    d->dragMode = DragNone;
}

void ProgressDialogEx::enterEvent(QEvent*)
{
    setWindowOpacity(1.0);
}

void ProgressDialogEx::leaveEvent(QEvent*)
{
    setWindowOpacity(OutsideOpacity);
}

// Keys other than Escape keep QDialog's handling. With no bar or several bars Escape is swallowed
// without effect, as it wouldn't be clear which task is meant.
void ProgressDialogEx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Escape never closes the window; with exactly one bar it interrupts.
    if (d->bars.size() == 1)
        progressInterrupted(d->bars.front());
    event->accept();
}

// Returns the window already shown. It has the main window as parent if there is one, which then
// deletes it at the latest with itself; without a parent the caller has to delete it.
QWidget* ProgressDialogEx::CreateForWait(const QString& title)
{
    return new ProgressDialogEx(title, nullptr, true);
}

} // namespace zyl
