#include "WidgetTestFixture.h"

#include "LogCapture.h"
#include "Widgets/ProgressBarEx.h"
#include "Widgets/ProgressDialogEx.h"

#include "Progress.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using fwtest::WidgetTest;
using zyl::Progress;
using zyl::ProgressBarEx;
using zyl::ProgressDialogEx;

namespace {

// The window with its update reachable, so that a test decides when the
// 250 ms tick happens.
class Dialog : public ProgressDialogEx {
public:
    explicit Dialog(bool show = false) : ProgressDialogEx(QStringLiteral("Working"), nullptr, show) {}
    using ProgressDialogEx::updateProgress;

    QList<ProgressBarEx*> bars() const { return findChildren<ProgressBarEx*>(); }
    ProgressBarEx* bar(const QString& description) const
    {
        for (ProgressBarEx* b : bars()) {
            if (b->description().startsWith(description))
                return b;
        }
        return nullptr;
    }
    void key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &press);
    }
};

// Steps shared by the test and one worker thread: the worker waits for a
// step the test allows and tells which step it has reached.
class Steps {
public:
    void allow(int step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_allowed = step;
        m_changed.notify_all();
    }
    void awaitAllowed(int step)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_allowed >= step; });
    }
    void reach(int step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reached = step;
        m_changed.notify_all();
    }
    void awaitReached(int step)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_reached >= step; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_allowed = 0;
    int m_reached = 0;
};

// A worker thread that ends when the test object goes (it allows every
// step first).
class Worker {
public:
    explicit Worker(std::function<void(Steps&)> body) : m_thread([this, body] { body(steps); }) {}
    ~Worker()
    {
        steps.allow(1000);
        m_thread.join();
    }
    Steps steps;

private:
    std::thread m_thread;
};

QStringList RowTexts(const QTreeWidgetItem* row)
{
    QStringList texts;
    for (int i = 0; i < row->childCount(); ++i) {
        texts << row->child(i)->text(1);
        for (const QString& below : RowTexts(row->child(i)))
            texts << QStringLiteral("  ") + below;
    }
    return texts;
}

QTreeWidget* Tree(ProgressBarEx* bar)
{
    return qobject_cast<QTreeWidget*>(bar->expandedWidget());
}

} // namespace

using ProgressDialogExTest = WidgetTest;

TEST_F(ProgressDialogExTest, FormHasItsObjectNamesAndSizes)
{
    Dialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("ProgressDialogExClass"));
    EXPECT_EQ(dialog.progressTitle(), QStringLiteral("Working"));
    dialog.setProgressTitle(QStringLiteral("Other"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labelProgressTitle"))->text(), QStringLiteral("Other"));
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("labelProgressMovie")), nullptr);
    EXPECT_NE(dialog.findChild<QWidget*>(QStringLiteral("groupBoxProgress")), nullptr);
    EXPECT_NE(dialog.findChild<QLayout*>(QStringLiteral("layoutProgressItems")), nullptr);
    EXPECT_EQ(dialog.minimumWidth(), 400);
    EXPECT_EQ(dialog.maximumWidth(), 600);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.isModal());
    // Opacity is kept in 8 bits: 0.75 reads back as 191/255.
    EXPECT_NEAR(dialog.windowOpacity(), 0.75, 0.005);
    EXPECT_FALSE(dialog.isVisible());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&dialog, &enter);
    EXPECT_NEAR(dialog.windowOpacity(), 1.0, 0.005);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&dialog, &leave);
    EXPECT_NEAR(dialog.windowOpacity(), 0.75, 0.005);
}

// Percentages for totals above 1, the moving marker otherwise.
TEST_F(ProgressDialogExTest, DetailsTextShowsPercentOrMarker)
{
    struct Case {
        int64_t total;
        int64_t value;
        QString current;
        QString expected;
    };
    const Case cases[] = {
        {3, 1, QString(), QStringLiteral("      33%")},
        {200, 200, QString(), QStringLiteral("     100%")},
        {10, 0, QString(), QStringLiteral("       0%")},
        {0, 0, QString(), QStringLiteral("##      ")},
        {1, 0, QStringLiteral("##      "), QStringLiteral("  ##    ")},
        {0, 0, QStringLiteral("  ##    "), QStringLiteral("    ##  ")},
        {0, 0, QStringLiteral("    ##  "), QStringLiteral("      ##")},
        {0, 0, QStringLiteral("      ##"), QStringLiteral("##      ")},
        {0, 0, QStringLiteral("     50%"), QStringLiteral("##      ")},
    };
    for (const Case& c : cases) {
        Progress item(L"item", c.total);
        item.updateValue(c.value);
        EXPECT_EQ(ProgressDialogEx::DetailsText(item, c.current), c.expected) << c.total << " " << c.value;
    }
}

// Items made on a worker thread get a bar at the next update, their
// descendants nested rows; a finished item loses its bar, a gone child its
// row, and a window made hidden shows itself at the first unfinished root.
TEST_F(ProgressDialogExTest, BarsAppearAndLeaveWithTheWorkersItems)
{
    Dialog dialog;
    dialog.updateProgress();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.bars().isEmpty());

    Worker worker([](Steps& steps) {
        Progress load(L"Loading model", 10);
        load.updateValue(3);
        {
            Progress read(L"Reading tiles", 0);
            Progress parse(L"Parsing", 4);
            parse.updateValue(1);
            steps.reach(1);
            steps.awaitAllowed(2);
        }
        steps.reach(2);
        steps.awaitAllowed(3);
        load.finish();
        steps.reach(3);
        steps.awaitAllowed(4);
    });
    worker.steps.awaitReached(1);
    dialog.updateProgress();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(dialog.bars().size(), 1);
    ProgressBarEx* bar = dialog.bars().front();
    EXPECT_EQ(bar->description(), QStringLiteral("Loading model"));
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_TRUE(bar->isExpanderButtonVisible());
    EXPECT_EQ(bar->interruptStyle(), ProgressBarEx::Cancel);
    QTreeWidget* tree = Tree(bar);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->objectName(), QStringLiteral("ProgressTree"));
    EXPECT_EQ(RowTexts(tree->invisibleRootItem()), QStringList({"Reading tiles", "  Parsing"}));
    QTreeWidgetItem* readRow = tree->invisibleRootItem()->child(0);
    EXPECT_EQ(readRow->text(0), QStringLiteral("##      "));
    EXPECT_EQ(readRow->child(0)->text(0), QStringLiteral("      25%"));
    dialog.updateProgress();
    EXPECT_EQ(readRow->text(0), QStringLiteral("  ##    ")) << "the marker moves one step per update";

    worker.steps.allow(2);
    worker.steps.awaitReached(2);
    dialog.updateProgress();
    ASSERT_EQ(dialog.bars().size(), 1);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_FALSE(bar->isExpanderButtonVisible());

    worker.steps.allow(3);
    worker.steps.awaitReached(3);
    dialog.updateProgress();
    EXPECT_TRUE(dialog.bars().isEmpty());
    EXPECT_TRUE(dialog.isVisible()) << "the window never hides itself";
}

// A busy bar for totals below 2; the newest bar on top; with no root item
// at all an update keeps what is shown.
TEST_F(ProgressDialogExTest, SeveralRootsGiveBarsNewestFirst)
{
    Dialog dialog;
    Worker first([](Steps& steps) {
        Progress item(L"First", 1, Progress::InterruptStop);
        steps.reach(1);
        steps.awaitAllowed(2);
    });
    first.steps.awaitReached(1);
    dialog.updateProgress();
    Worker second([](Steps& steps) {
        Progress item(L"Second", 0, Progress::NoInterrupt);
        steps.reach(1);
        steps.awaitAllowed(2);
    });
    second.steps.awaitReached(1);
    dialog.updateProgress();
    ASSERT_EQ(dialog.bars().size(), 2);
    auto* layout = dialog.findChild<QLayout*>(QStringLiteral("layoutProgressItems"));
    ASSERT_NE(layout, nullptr);
    auto* top = qobject_cast<ProgressBarEx*>(layout->itemAt(0)->widget());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->description(), QStringLiteral("Second"));
    EXPECT_EQ(top->interruptStyle(), ProgressBarEx::NoInterrupt);
    EXPECT_EQ(top->maximum(), 0);
    EXPECT_EQ(dialog.bar("First")->interruptStyle(), ProgressBarEx::Stop);

    // Escape with two bars does nothing and never closes the window.
    dialog.key(Qt::Key_Escape);
    dialog.updateProgress();
    EXPECT_FALSE(dialog.bar("First")->isInterrupted());
    EXPECT_TRUE(dialog.isVisible());
}

// Escape with one bar interrupts the whole subtree, depth first; an item
// that refuses interrupting stays as it is; the interrupted bar stays until
// its item goes, and Escape leaves the window open.
TEST_F(ProgressDialogExTest, EscapeInterruptsTheSubtreeOfTheOnlyBar)
{
    Dialog dialog;
    std::atomic<bool> rootInterrupted{false}, childInterrupted{false}, refusingInterrupted{true};
    Worker worker([&](Steps& steps) {
        Progress root(L"Export", 5);
        Progress child(L"Frames", 100, Progress::InterruptStop);
        Progress refusing(L"Header", 0, Progress::NoInterrupt);
        steps.reach(1);
        steps.awaitAllowed(2);
        rootInterrupted = root.isInterrupted();
        childInterrupted = child.isInterrupted();
        refusingInterrupted = refusing.isInterrupted();
        steps.reach(2);
        steps.awaitAllowed(3);
    });
    worker.steps.awaitReached(1);
    dialog.updateProgress();
    ASSERT_EQ(dialog.bars().size(), 1);
    dialog.key(Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    worker.steps.allow(2);
    worker.steps.awaitReached(2);
    EXPECT_TRUE(rootInterrupted);
    EXPECT_TRUE(childInterrupted);
    EXPECT_FALSE(refusingInterrupted);
    dialog.updateProgress();
    ASSERT_EQ(dialog.bars().size(), 1);
    EXPECT_TRUE(dialog.bars().front()->isInterrupted());
}

// The bar's own interrupt button does the same as Escape.
TEST_F(ProgressDialogExTest, InterruptButtonInterruptsItsItem)
{
    Dialog dialog;
    std::atomic<bool> interrupted{false};
    {
        Worker worker([&](Steps& steps) {
            Progress root(L"Import", 5);
            steps.reach(1);
            steps.awaitAllowed(2);
            interrupted = root.isInterrupted();
        });
        worker.steps.awaitReached(1);
        dialog.updateProgress();
        ASSERT_EQ(dialog.bars().size(), 1);
        auto* button = dialog.bars().front()->findChild<QToolButton*>(QStringLiteral("toolButtonInterrupt"));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    EXPECT_TRUE(interrupted);
    // The item went: the next update with no roots keeps the bar, one with
    // another root drops it.
    dialog.updateProgress();
    EXPECT_EQ(dialog.bars().size(), 1);
}

// While another thread holds the progress lock an update changes nothing
// and says so at WARN; the next one after the release shows the bar.
TEST_F(ProgressDialogExTest, HeldLockOnlyDelaysTheUpdate)
{
    Dialog dialog;
    Worker items([](Steps& steps) {
        Progress item(L"Saving", 3);
        steps.reach(1);
        steps.awaitAllowed(2);
    });
    items.steps.awaitReached(1);
    Worker holder([](Steps& steps) {
        ASSERT_TRUE(Progress::LockProgressInfo());
        steps.reach(1);
        steps.awaitAllowed(2);
        Progress::UnlockProgressInfo();
        steps.reach(2);
    });
    holder.steps.awaitReached(1);
    {
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        dialog.updateProgress();
        EXPECT_EQ(log.count("ProgressDialogEx::updateProgress() : Unable to lock progress info"), 1);
    }
    EXPECT_TRUE(dialog.bars().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    holder.steps.allow(2);
    holder.steps.awaitReached(2);
    dialog.updateProgress();
    EXPECT_EQ(dialog.bars().size(), 1);
    EXPECT_TRUE(dialog.isVisible());
}

// The window's own timer does the updates (250 ms) without help.
TEST_F(ProgressDialogExTest, TimerShowsTheWindowOnItsOwn)
{
    Dialog dialog;
    Worker worker([](Steps& steps) {
        Progress item(L"Generating", 8);
        steps.reach(1);
        steps.awaitAllowed(2);
    });
    worker.steps.awaitReached(1);
    EXPECT_TRUE(fwtest::ProcessEventsUntil([&] { return dialog.isVisible() && dialog.bars().size() == 1; }));
}

namespace {

// A mouse event at a point of the widget; a move carries the buttons held.
void Mouse(QWidget& widget, QEvent::Type type, const QPoint& local, Qt::MouseButton button = Qt::LeftButton,
           Qt::MouseButtons held = Qt::NoButton)
{
    if (type == QEvent::MouseButtonPress)
        held = button;
    if (type == QEvent::MouseMove)
        button = Qt::NoButton;
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

// A left drag moves the frameless window; one that starts in the band at
// the right edge changes only the width, never below the minimum; the
// cursor tells which band the pointer is in.
TEST_F(ProgressDialogExTest, DragMovesOrResizesTheFramelessWindow)
{
    Dialog dialog(true);
    ASSERT_TRUE(fwtest::ProcessEventsUntil([&] { return dialog.isVisible(); }));
    const QPoint start = dialog.pos();
    const QSize size = dialog.size();

    Mouse(dialog, QEvent::MouseMove, QPoint(dialog.width() - 3, 10));
    EXPECT_EQ(dialog.cursor().shape(), Qt::SizeHorCursor);
    Mouse(dialog, QEvent::MouseMove, QPoint(40, 10));
    EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);

    Mouse(dialog, QEvent::MouseButtonPress, QPoint(40, 10));
    Mouse(dialog, QEvent::MouseMove, QPoint(70, 30), Qt::NoButton, Qt::LeftButton);
    Mouse(dialog, QEvent::MouseButtonRelease, QPoint(70, 30));
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
    EXPECT_EQ(dialog.size(), size);

    // A right button drag does nothing.
    Mouse(dialog, QEvent::MouseButtonPress, QPoint(40, 10), Qt::RightButton);
    Mouse(dialog, QEvent::MouseMove, QPoint(90, 50), Qt::NoButton, Qt::RightButton);
    Mouse(dialog, QEvent::MouseButtonRelease, QPoint(90, 50), Qt::RightButton);
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));

    const QPoint moved = dialog.pos();
    Mouse(dialog, QEvent::MouseButtonPress, QPoint(dialog.width() - 2, 10));
    Mouse(dialog, QEvent::MouseMove, QPoint(-300, 40), Qt::NoButton, Qt::LeftButton);
    Mouse(dialog, QEvent::MouseButtonRelease, QPoint(-300, 40));
    EXPECT_EQ(dialog.pos(), moved);
    EXPECT_GE(dialog.width(), dialog.minimumWidth());
    EXPECT_EQ(dialog.height(), size.height());
}

// Painting gives the window rounded corners through its mask: the corner
// pixels are outside it, the middle of the edges inside.
TEST_F(ProgressDialogExTest, PaintingRoundsTheCornersWithAMask)
{
    Dialog dialog(true);
    ASSERT_TRUE(fwtest::ProcessEventsUntil([&] { return dialog.isVisible(); }));
    dialog.grab(); // runs the paint event
    const QRegion mask = dialog.mask();
    ASSERT_FALSE(mask.isEmpty());
    const QRect r = dialog.rect();
    for (const QPoint& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint& edge : {QPoint(r.center().x(), r.top()), QPoint(r.left(), r.center().y()),
                               QPoint(r.center().x(), r.bottom()), QPoint(r.right(), r.center().y())})
        EXPECT_TRUE(mask.contains(edge)) << edge.x() << "," << edge.y();
}

// An item that went between two updates and a new one at the same address:
// the bar takes the new item's range, interrupt style and description.
TEST_F(ProgressDialogExTest, ABarFollowsANewItemAtTheSameAddress)
{
    Dialog dialog;
    std::atomic<const void*> first{nullptr}, second{nullptr};
    Worker worker([&](Steps& steps) {
        alignas(Progress) unsigned char slot[sizeof(Progress)];
        auto* a = new (slot) Progress(L"Counting", 10, Progress::InterruptStop);
        first = a;
        steps.reach(1);
        steps.awaitAllowed(2);
        a->~Progress();
        auto* b = new (slot) Progress(L"Waiting", 0, Progress::NoInterrupt);
        second = b;
        steps.reach(2);
        steps.awaitAllowed(3);
        b->~Progress();
    });
    worker.steps.awaitReached(1);
    dialog.updateProgress();
    ASSERT_EQ(dialog.bars().size(), 1);
    EXPECT_EQ(dialog.bars().front()->maximum(), 10);
    EXPECT_EQ(dialog.bars().front()->interruptStyle(), ProgressBarEx::Stop);
    worker.steps.allow(2);
    worker.steps.awaitReached(2);
    ASSERT_EQ(first.load(), second.load());
    dialog.updateProgress();
    ASSERT_EQ(dialog.bars().size(), 1);
    ProgressBarEx* bar = dialog.bars().front();
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(bar->interruptStyle(), ProgressBarEx::NoInterrupt);
    EXPECT_EQ(bar->description(), QStringLiteral("Waiting"));
}

// An interrupt request while another thread holds the progress lock is
// dropped with an ERROR line; repeated after the release it takes effect.
TEST_F(ProgressDialogExTest, InterruptWhileTheLockIsHeldIsDropped)
{
    Dialog dialog;
    std::atomic<bool> interruptedWhileHeld{true}, interruptedAfter{false};
    Worker items([&](Steps& steps) {
        Progress item(L"Packing", 3);
        steps.reach(1);
        steps.awaitAllowed(2);
        interruptedWhileHeld = item.isInterrupted();
        steps.reach(2);
        steps.awaitAllowed(3);
        interruptedAfter = item.isInterrupted();
        steps.reach(3);
        steps.awaitAllowed(4);
    });
    items.steps.awaitReached(1);
    dialog.updateProgress();
    ASSERT_EQ(dialog.bars().size(), 1);
    {
        Worker holder([](Steps& steps) {
            ASSERT_TRUE(Progress::LockProgressInfo());
            steps.reach(1);
            steps.awaitAllowed(2);
            Progress::UnlockProgressInfo();
        });
        holder.steps.awaitReached(1);
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        dialog.key(Qt::Key_Escape);
        EXPECT_EQ(log.count("ProgressDialogEx::progressInterrupted() : Unable to lock progress info"), 1);
        items.steps.allow(2);
        items.steps.awaitReached(2);
        EXPECT_FALSE(interruptedWhileHeld);
    }
    dialog.key(Qt::Key_Escape);
    items.steps.allow(3);
    items.steps.awaitReached(3);
    EXPECT_TRUE(interruptedAfter);
}
