// The status bar's display of the view's tiles loading: what it shows for
// the states of a loading view, polled as its timer does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStatusBar>
#include <QString>

#include "TileLoadingProgress.h"

using zyl::TileLoadingProgress;

namespace {

TEST(TileLoadingProgress, ShowsTheTilesInAndWantedWhileTilesAreOnTheirWay)
{
    TileLoadingProgress::State state;
    TileLoadingProgress progress([&state] { return state; });
    // Hidden from the start and without a view or anything on its way.
    EXPECT_FALSE(progress.isVisibleTo(nullptr));
    progress.Poll();
    EXPECT_FALSE(progress.isVisibleTo(nullptr));

    struct Case {
        const char* what;
        TileLoadingProgress::State state;
        QString text;
        int value, maximum;
    } cases[] = {
        {"a first tile requested, none placed yet", {0, 0, true}, "Loading the view: 0 of 1 tiles", 0, 1},
        {"some of the view in", {3, 8, true}, "Loading the view: 3 of 8 tiles", 3, 8},
        // Every placed tile in while finer ones are still on their way: the
        // bar is never full while the display shows.
        {"all placed tiles in, more on their way", {8, 8, true}, "Loading the view: 8 of 9 tiles", 8, 9},
    };
    for (const Case& c : cases) {
        state = c.state;
        progress.Poll();
        EXPECT_TRUE(progress.isVisibleTo(nullptr)) << c.what;
        EXPECT_EQ(progress.Text(), c.text) << c.what;
        EXPECT_EQ(progress.Value(), c.value) << c.what;
        EXPECT_EQ(progress.Maximum(), c.maximum) << c.what;
    }
    // The view whole: the display goes.
    state = {12, 12, false};
    progress.Poll();
    EXPECT_FALSE(progress.isVisibleTo(nullptr));
}

TEST(TileLoadingProgress, WithoutASourceStaysHidden)
{
    TileLoadingProgress progress(TileLoadingProgress::Source{});
    progress.Poll();
    EXPECT_FALSE(progress.isVisibleTo(nullptr));
}

// The display goes into the window's status bar only once the window is
// ready for it (the view has drawn its first frame), and then shows the
// state at once.
TEST(TileLoadingProgress, ComesIntoTheStatusBarWhenTheWindowIsReady)
{
    QMainWindow window;
    bool ready = false;
    TileLoadingProgress::InstallWhen(
        &window, [&ready] { return ready; },
        [] {
            return TileLoadingProgress::State{2, 5, true};
        });
    auto spin = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    spin(3 * TileLoadingProgress::PollMs);
    EXPECT_EQ(window.findChild<TileLoadingProgress*>(), nullptr) << "made before the window was ready";
    ready = true;
    spin(3 * TileLoadingProgress::PollMs);
    auto* progress = window.findChild<TileLoadingProgress*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parentWidget(), window.statusBar());
    EXPECT_EQ(progress->Text(), "Loading the view: 2 of 5 tiles");
    EXPECT_EQ(window.statusBar()->objectName(), "statusbar");
}

} // namespace
