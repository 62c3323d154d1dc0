/*
 * Checks the tooltip content object and the tip window that shows it, without a user or a real
 * cursor. Content joins a header, its sections up to a level and a footer into one HTML text; the
 * window starts at level 0 and expands later by a timer. Since showTip is static and reuses one
 * current window, the fixture deletes that window after each test so that no state passes to the
 * next. Timed behaviour is awaited by running the event loop in PumpUntil, with generous limits
 * that matter only when a test fails.
 */
#include "ZylTipFrame.h"
#include "ZylToolTipContent.h"

#include "GuiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>

#include <functional>
#include <memory>

using zyl::ZylTipFrame;
using zyl::ZylToolTipContent;

namespace {

// Runs the event loop (deferred deletes included) until the condition holds
// or the time is up.
bool PumpUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is checked before the first round and once more for the result, so it may run
    // again after it held and must have no side effects.
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents alone does not deliver deferred deletes when no event loop is running, so
        // an object ended by deleteLater() would stay alive through the whole wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// The caller keeps the ownership and hands showTip a raw pointer. Content(2) has the levels 0 and
// 1, the smallest content that can expand.
std::unique_ptr<ZylToolTipContent> Content(int sections)
{
    auto content = std::make_unique<ZylToolTipContent>();
    content->setHeader(QStringLiteral("<b>Title</b>"));
    for (int i = 0; i < sections; ++i)
        content->setSection(i, QStringLiteral("<p>Section %1 with some words to wrap</p>").arg(i));
    return content;
}

class ZylTipFrameTest : public ::testing::Test {
protected:
    void SetUp() override { navhosttest::EnsureGuiApp(); }
    void TearDown() override
    {
        // Deleting null is harmless when a test left no window. The check after it requires the
        // destructor to reset current(), otherwise the next test would reuse a dangling pointer.
        delete ZylTipFrame::current();
        EXPECT_EQ(nullptr, ZylTipFrame::current());
    }
};

} // namespace

TEST(ZylToolTipContentTest, SectionsHtmlAndImages)
{
    ZylToolTipContent content;
    EXPECT_TRUE(content.setSection(0, QStringLiteral("a")));
    EXPECT_TRUE(content.setSection(1, QStringLiteral("b")));
    // With two sections, only the indexes 0 to 2 are accepted: 0 and 1 replace, 2 appends. Index 5
    // would leave a gap, and a refused call leaves the count at 2.
    EXPECT_FALSE(content.setSection(5, QStringLiteral("x")));
    EXPECT_FALSE(content.setSection(-1, QStringLiteral("x")));
    EXPECT_EQ(2, content.sectionCount());
    EXPECT_TRUE(content.setSection(2, QStringLiteral("c"))); // appends
    EXPECT_TRUE(content.setSection(0, QStringLiteral("A"))); // replaces
    content.setHeader(QStringLiteral("<h>"));
    content.setFooter(QStringLiteral("</h>"));
    EXPECT_EQ(QStringLiteral("<h>A</h>"), content.html(0));
    EXPECT_EQ(QStringLiteral("<h>Ab</h>"), content.html(1));
    // A level past the last section gives all of them, so 9 reads like 2 here.
    EXPECT_EQ(QStringLiteral("<h>Abc</h>"), content.html(9));
    EXPECT_TRUE(content.hasSection(2));
    EXPECT_FALSE(content.hasSection(3));

    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    content.addImage(QUrl(QStringLiteral("tip:one")), red);
    content.addImage(QUrl(QStringLiteral("tip:one")), blue); // replaces
    QTextDocument document;
    content.installImages(&document);
    const QImage stored =
        document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("tip:one"))).value<QImage>();
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(QColor(Qt::blue).rgb(), stored.pixel(0, 0));

    content.clear();
    EXPECT_EQ(0, content.sectionCount());
    // Empty HTML means that clear() drops the header and the footer too, not just the sections.
    EXPECT_TRUE(content.html(0).isEmpty());
}

TEST_F(ZylTipFrameTest, OneSectionNeverExpandsTwoExpandOnceAndArePlacedAgain)
{
    auto single = Content(1);
    ZylTipFrame::showTip(QPoint(100, 100), single.get(), nullptr);
    ZylTipFrame* tip = ZylTipFrame::current();
    ASSERT_NE(nullptr, tip);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(0, tip->level());
    EXPECT_FALSE(tip->isExpandPending());
    // The tip stands 2 to the right of and 21 below the given point: (100, 100) becomes (102,
    // 121).
    EXPECT_EQ(QPoint(102, 121), tip->pos());

    auto two = Content(2);
    ZylTipFrame::showTip(QPoint(100, 100), two.get(), nullptr);
    ASSERT_EQ(tip, ZylTipFrame::current()); // the window is reused
    EXPECT_TRUE(tip->isExpandPending());
    // Taken before the event loop runs, so it is still the height of level 0.
    const int height0 = tip->height();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(PumpUntil([tip] { return tip->level() == 1; }, 5000));
    // The clock starts after showTip has already started the delay, so the measured time may fall
    // a little short of it; 100 ms are allowed for that.
    EXPECT_GE(clock.elapsed(), ZylTipFrame::kExpandDelayMs - 100);
    EXPECT_GT(tip->height(), height0);
    EXPECT_EQ(QPoint(102, 121), tip->pos());
    EXPECT_FALSE(tip->isExpandPending());
}

TEST_F(ZylTipFrameTest, SameContentChangesNothingOtherContentRestartsAtLevelZero)
{
    auto first = Content(2);
    ZylTipFrame::showTip(QPoint(100, 100), first.get(), nullptr);
    ZylTipFrame* tip = ZylTipFrame::current();
    ASSERT_NE(nullptr, tip);
    // Goes to level 1 directly instead of waiting for the timer.
    tip->showLevel(1);
    ZylTipFrame::showTip(QPoint(300, 200), first.get(), nullptr);
    EXPECT_EQ(QPoint(102, 121), tip->pos()); // does not follow the cursor
    EXPECT_EQ(1, tip->level());

    // The text equals that of the first content, so the restart at level 0 shows that a different
    // object counts as other content, whatever it says.
    auto second = Content(2);
    ZylTipFrame::showTip(QPoint(300, 200), second.get(), nullptr);
    ASSERT_EQ(tip, ZylTipFrame::current());
    EXPECT_EQ(second.get(), tip->content());
    EXPECT_EQ(0, tip->level());
    EXPECT_TRUE(tip->isExpandPending());
    EXPECT_EQ(QPoint(302, 221), tip->pos());
}

TEST_F(ZylTipFrameTest, HideRequestStillClosesAfterAReuse)
{
    auto first = Content(1);
    ZylTipFrame::showTip(QPoint(100, 100), first.get(), nullptr);
    ASSERT_NE(nullptr, ZylTipFrame::current());
    ZylTipFrame::showTip(QPoint(), nullptr, nullptr); // hide request
    EXPECT_TRUE(ZylTipFrame::current()->isHiding());
    auto second = Content(1);
    // The reuse changes the content but does not call off the hide already under way: the window
    // must still go, and within a second.
    ZylTipFrame::showTip(QPoint(120, 120), second.get(), nullptr);
    ASSERT_NE(nullptr, ZylTipFrame::current());
    EXPECT_EQ(second.get(), ZylTipFrame::current()->content());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(PumpUntil([] { return ZylTipFrame::current() == nullptr; }, 2000));
    EXPECT_LT(clock.elapsed(), 1000);
    // Without a tip, a request without content does nothing.
    ZylTipFrame::showTip(QPoint(), nullptr, nullptr);
    EXPECT_EQ(nullptr, ZylTipFrame::current());
}

TEST_F(ZylTipFrameTest, LeaveEventsAnywhereStartTheHideTimer)
{
    auto content = Content(1);
    ZylTipFrame::showTip(QPoint(100, 100), content.get(), nullptr);
    ZylTipFrame* tip = ZylTipFrame::current();
    ASSERT_NE(nullptr, tip);
    EXPECT_FALSE(tip->isHiding());
    // The event goes to an object unrelated to the tip, so the hide can start only if the tip
    // watches events beyond its own.
    QObject other;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&other, &leave);
    EXPECT_TRUE(tip->isHiding());
}

TEST_F(ZylTipFrameTest, PlacementFlipsAtTheEdgesAndStaysOnScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The expected positions below are worked out for a screen of this size.
    ASSERT_EQ(QSize(800, 600), screen.size());
    auto content = Content(1);
    ZylTipFrame::showTip(QPoint(100, 100), content.get(), nullptr);
    ZylTipFrame* tip = ZylTipFrame::current();
    ASSERT_NE(nullptr, tip);
    const int w = tip->width();
    const int h = tip->height();
    // These limits keep a flipped tip away from the opposite edge: 792 - w - 4 stays at 89 or
    // more, and 611 - h - 24 at 88 or more.
    ASSERT_LT(w, 700);
    ASSERT_LT(h, 500);

    struct Case {
        QPoint cursor;
        QPoint expected;
    };
    // With a tip of 200 by 50, the cursor at x 790 gives 792, which would end at 992, so the tip
    // flips to 792 - 204 = 588. The cursor at y 590 gives 611, which flips to 611 - 74 = 537.
    const Case cases[] = {
        {QPoint(100, 100), QPoint(102, 121)},
        // Right edge: to the left of the position, width + 4 further.
        {QPoint(790, 100), QPoint(792 - w - 4, 121)},
        // Bottom edge: above, height + 24 higher.
        {QPoint(100, 590), QPoint(102, 611 - h - 24)},
        // Both.
        {QPoint(790, 590), QPoint(792 - w - 4, 611 - h - 24)},
        // Beyond the screen: clamped into it.
        {QPoint(-300, -300), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        // One window is moved through all cases, so a result must depend on the cursor alone and
        // not on where the tip stood before.
        tip->placeTip(c.cursor, nullptr);
        EXPECT_EQ(c.expected, tip->pos()) << c.cursor.x() << "," << c.cursor.y();
        EXPECT_TRUE(screen.contains(tip->frameGeometry())) << c.cursor.x() << "," << c.cursor.y();
    }
}
