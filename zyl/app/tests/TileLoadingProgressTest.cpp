// The status bar's display of the view's tiles loading: what it shows for
// the states of a loading view, polled as its timer does.
#include <gtest/gtest.h>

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

} // namespace
